#!/usr/bin/env bash
# Takes docs/screenshot-fit.png: two Gaussians fitted to the distribution of an
# analysis of the first bundled example run, under a virtual X display.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
corvane_analysis_screenshot fit
