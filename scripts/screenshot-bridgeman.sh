#!/usr/bin/env bash
# Takes docs/screenshot-bridgeman.png: the "Bridgeman parameters" sheet of an
# analysis of the first bundled example run, under a virtual X display.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
corvane_analysis_screenshot bridgeman
