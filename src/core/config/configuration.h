#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvane {

/// The program's INI store: sections and keys matched without regard to
/// case, values kept as text. One object per program run, created before any
/// reader. Writes mark the image dirty; `FlushIfDirty` (the desktop program's
/// 5 s timer) and `Flush` write it; destruction writes it when dirty. Files are
/// written to a temporary name and renamed over the old one.
class Configuration {
 public:
  /// Loads `<homeFolder>/<programName>.cfg`. A missing file gives an empty
  /// image. Lines that do not read (a word without "=", a control
  /// character) are skipped and every readable key is kept; a copy of the
  /// file as it was is kept as "<name>.cfg.bad" (then ".bad2", ...). A file
  /// that cannot be read at all (unopenable, binary, far too large) gives an
  /// empty image and is moved aside under that name. Either way LoadNotice()
  /// says so, for the user.
  explicit Configuration(std::filesystem::path homeFolder, std::string programName = "corvane");
  ~Configuration();
  Configuration(const Configuration&) = delete;
  Configuration& operator=(const Configuration&) = delete;

  const std::filesystem::path& FilePath() const { return filePath_; }
  const std::filesystem::path& HomeFolder() const { return homeFolder_; }

  bool ValueExists(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  double ReadFloat(const std::string& section, const std::string& key, double def) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void WriteFloat(const std::string& section, const std::string& key, double value);

  /// The read-or-create idiom: the stored value when the key exists,
  /// otherwise `def`, which is then written under the key.
  std::string ReadOrCreateString(const std::string& section, const std::string& key,
                                 const std::string& def);
  int ReadOrCreateInteger(const std::string& section, const std::string& key, int def);
  bool ReadOrCreateBool(const std::string& section, const std::string& key, bool def);
  double ReadOrCreateFloat(const std::string& section, const std::string& key, double def);

  /// Hands out the next number of "UniqueID"/"LastValue"; the first is 1.
  int NextUniqueNumber();

  bool IsDirty() const { return dirty_; }
  /// Writes the image when dirty and clears the flag (the 5 s flush timer).
  bool FlushIfDirty();
  /// Writes the image at once. Returns false (and sets lastError) on failure.
  bool Flush();

  /// The whole image as INI text (the configuration editor shows it).
  std::string Text() const;
  /// Replaces the image by edited text and marks it dirty; the editor's OK
  /// then calls Flush. Text that does not read as a configuration (a line
  /// that is no section, key=value, comment or blank line) leaves the image
  /// unchanged and returns false with lastError naming the line.
  bool SetText(const std::string& text);

  const std::string& lastError() const { return lastError_; }
  /// What the user should be told about the file found at construction
  /// (lines skipped, the file set aside); empty when it read cleanly.
  const std::string& LoadNotice() const { return loadNotice_; }

 private:
  struct Entry {
    std::string key;  // for a comment: the whole line
    std::string value;
    bool comment = false;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  std::filesystem::path homeFolder_;
  std::filesystem::path filePath_;
  std::vector<Section> sections_;  // file order kept, so the file reads like it was written
  bool dirty_ = false;
  bool writeBlocked_ = false;  // a damaged file could not be moved aside: never overwrite it
  std::string lastError_;
  std::string loadNotice_;

  Section* FindSection(const std::string& name);
  const Section* FindSection(const std::string& name) const;
  const Entry* FindEntry(const std::string& section, const std::string& key) const;
  Entry* FindEntry(const std::string& section, const std::string& key);
  /// Reads INI text. With `skipped` null, false (and `error`) for text that
  /// is not a configuration; otherwise lines that do not read are listed in
  /// `skipped` and the rest is read.
  static bool Parse(const std::string& text, std::vector<Section>& out, std::string& error,
                    std::vector<std::string>* skipped);
  void Load();
  bool MoveAside(const std::string& why);
  void KeepCopyOfDamagedFile(const std::vector<std::string>& skipped);
  bool FreeBackupName(std::filesystem::path& backup) const;
};

}  // namespace corvane
