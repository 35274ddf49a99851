#!/usr/bin/env bash
# Takes docs/screenshot-dcdt.png: the dc/dt tab of an analysis of the first
# bundled example run, under a virtual X display.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
corvane_analysis_screenshot dcdt
