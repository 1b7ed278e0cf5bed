#!/usr/bin/env bash
# Writes the README's sample bundle with the tools of a build: the first lit scene, its textured quad
# moved by the TransformDriver sample script, and the built-in resources file beside it. TOVRA_SAMPLE picks the rendering path: "forward" (the default) or
# "deferred" (the player settings ask for deferred shading and the lit objects get a G-buffer pass).
# usage: write-sample-bundle.sh TOOLS_FOLDER BUNDLE_FOLDER
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 TOOLS_FOLDER BUNDLE_FOLDER" >&2
  exit 2
fi
tools=$1
bundle=$2
options=(--lit-scene --driven-quad --builtin-resources)
case "${TOVRA_SAMPLE:-forward}" in
  forward) ;;
  deferred) options+=(--deferred) ;;
  *)
    echo "TOVRA_SAMPLE must be forward or deferred, not '$TOVRA_SAMPLE'" >&2
    exit 2
    ;;
esac
rm -rf "$bundle"
"$tools/sample_bundle_writer" "${options[@]}" "$bundle"
"$tools/serialized_file_writer" --builtin-resources "$bundle/Data/tovra default resources"
