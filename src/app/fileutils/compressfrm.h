#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace corvane {

/// "Compress/decompress RTF files": compresses a chosen file into a ".Zlib"
/// file beside it, or decompresses one, and shows the sizes in bytes.
class TCompressFrm : public QDialog {
  Q_OBJECT
 public:
  explicit TCompressFrm(QWidget* parent = nullptr);

  QPushButton* InBtn;
  QLabel* InTxt;
  QLabel* CIn;
  QLabel* COut;
  QPushButton* OutBtn;
  QLabel* OutTxt;
  QLabel* DIn;
  QLabel* DOut;
  /// Red line under the panels: why the last compression or decompression failed.
  QLabel* StatusTxt;

  /// Asks for a file: (owner) -> chosen path, empty when cancelled.
  using FileChooser = std::function<QString(QWidget*)>;
  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

  void InBtnClick();
  void OutBtnClick();
  /// Compresses `path`; sets CIn and COut on success.
  bool CompressFile(const QString& path);
  /// Decompresses `path`; sets DIn and DOut on success.
  bool DecompressFile(const QString& path);

 private:
  FileChooser chooser_;
};

}  // namespace corvane
