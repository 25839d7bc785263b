#!/usr/bin/env bash
# The gallery as a user runs it.
#
#   gallery_test.sh pages GALLERY WIDTH HEIGHT
#     Without a display it writes every page into out/ of the working
#     folder: each page of --list is there as a PNG of WIDTH x HEIGHT. Also
#     --png DIR with --page, and its argument and output errors.
#   gallery_test.sh x11 GALLERY
#     On a private Xvfb server (a free display chosen by the server) the
#     self test opens the windows, clicks a page and closes; it must exit 0.
#     Exits 77 (skipped) when Xvfb is not installed.
#
# Every wait is bounded, so a hang fails the test instead of stalling it.
set -u
mode=$1 exe=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null
    for _ in $(seq 1 30); do kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# png_size FILE: "WIDTH HEIGHT" from the PNG header, or nothing when FILE is not a PNG.
png_size() {
  local sig
  sig=$(od -An -tx1 -N8 "$1" 2>/dev/null | tr -d ' \n')
  [[ $sig == 89504e470d0a1a0a ]] || return 0
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  echo "$w $h"
}

case $mode in
  pages)
    want_w=$3 want_h=$4
    slugs=$("$exe" --list | cut -f1)
    [[ -n $slugs ]] || fail "--list printed no pages"

    # The default: no display, pictures into ./out.
    (cd "$work" && env -u DISPLAY RD_BACKEND=headless timeout 600 "$exe" >"$work/stdout" 2>"$work/stderr")
    code=$?
    if [[ $code -ne 0 ]]; then
      fail "gallery without a display: exit $code"
      sed 's/^/  /' "$work/stderr"
    fi
    tail -n1 "$work/stdout" | grep -q ' in out$' || fail "the last line does not say where the pictures are"
    for s in $slugs; do
      f=$work/out/$s.png
      if [[ ! -s $f ]]; then
        fail "no picture $s.png"
        continue
      fi
      size=$(png_size "$f")
      [[ $size == "$want_w $want_h" ]] || fail "$s.png is '${size:-not a PNG}', expected $want_w $want_h"
    done
    n=$(find "$work/out" -name '*.png' | wc -l)
    [[ $n -eq $(echo "$slugs" | wc -l) ]] || fail "out/ holds $n pictures for $(echo "$slugs" | wc -l) pages"

    # --png DIR (made when missing) with one --page.
    last=$(echo "$slugs" | tail -n1)
    timeout 300 "$exe" --png "$work/one" --page "$last" >/dev/null 2>"$work/stderr" || fail "--png --page failed"
    [[ $(ls "$work/one" 2>/dev/null) == "$last.png" ]] || fail "--page $last wrote: $(ls "$work/one" 2>/dev/null)"

    # Errors: bad arguments exit 2, an output that cannot be made exits 1.
    "$exe" --page no-such-page >/dev/null 2>&1
    [[ $? -eq 2 ]] || fail "an unknown page is not a usage error"
    "$exe" --colour red >/dev/null 2>&1
    [[ $? -eq 2 ]] || fail "an unknown option is not a usage error"
    "$exe" --png "$work/one" --selftest >/dev/null 2>&1
    [[ $? -eq 2 ]] || fail "--png with --selftest is not a usage error"
    touch "$work/file"
    env -u DISPLAY "$exe" --png "$work/file" >/dev/null 2>"$work/stderr"
    code=$?
    [[ $code -eq 1 ]] && grep -q "^gallery: $work/file: " "$work/stderr" || fail "a file as DIR: exit $code"
    "$exe" --help | grep -q '^usage: gallery' || fail "--help prints no usage"
    ;;

  x11)
    if ! command -v Xvfb >/dev/null 2>&1; then
      echo "SKIP: Xvfb is not installed"
      exit 77
    fi
    # Xvfb picks a free display and writes its number to fd 3.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
      [[ -s $work/display ]] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    number=$(tr -dc '0-9' <"$work/display")
    if [[ -z $number ]]; then
      echo "FAIL: Xvfb did not start"
      exit 1
    fi
    DISPLAY=:$number RD_BACKEND= timeout 60 "$exe" --selftest >"$work/stdout" 2>"$work/stderr"
    code=$?
    cat "$work/stdout"
    if [[ $code -ne 0 ]]; then
      fail "the self test exited $code"
      sed 's/^/  stderr: /' "$work/stderr"
    fi
    grep -q 'self test: window shown on the display, click opened the page' "$work/stdout" ||
      fail "the self test did not report a shown window and an opened page"
    ;;

  *)
    echo "unknown mode $mode"
    exit 2
    ;;
esac

if [[ $failures -ne 0 ]]; then
  echo "gallery $mode: $failures check(s) failed"
  exit 1
fi
echo "gallery $mode: all checks passed"
