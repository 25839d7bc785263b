#!/usr/bin/env bash
# Runs one command-line program as a user would, on bad arguments and bad
# input, and checks its exit code (0 done, 1 failed input or output, 2 bad
# arguments) and that every error is one line on standard error naming the
# file and the problem.
#
#   tools_test.sh TOOL PROGRAM DATA_DIR
set -u
tool=$1 exe=$2 data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect CODE PATTERN ARGS...: runs the program with ARGS; the exit code must
# be CODE and PATTERN (an extended regular expression) must match standard
# error (standard output for code 0 when PATTERN starts with "stdout:").
expect() {
  local code=$1 pattern=$2
  shift 2
  "$exe" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  local stream=$work/err
  if [[ $pattern == stdout:* ]]; then
    stream=$work/out
    pattern=${pattern#stdout:}
  fi
  if [[ $got -ne $code ]]; then
    echo "FAIL: $tool $*: exit $got, expected $code"
    sed 's/^/  stderr: /' "$work/err"
    failures=$((failures + 1))
  elif [[ -n $pattern ]] && ! grep -Eq -- "$pattern" "$stream"; then
    echo "FAIL: $tool $*: no line matching '$pattern'"
    sed 's/^/  stdout: /' "$work/out"
    sed 's/^/  stderr: /' "$work/err"
    failures=$((failures + 1))
  elif [[ $code -eq 1 ]] && [[ $(grep -c "^$tool: " "$work/err") -lt 1 || $(grep -vc "^$tool: " "$work/err") -ne 0 ]]; then
    echo "FAIL: $tool $*: the error is not one '$tool: ...' line per problem"
    sed 's/^/  stderr: /' "$work/err"
    failures=$((failures + 1))
  fi
}

# expect_file FILE: the last command wrote FILE.
expect_file() {
  if [[ ! -s $1 ]]; then
    echo "FAIL: $tool did not write $1"
    failures=$((failures + 1))
  fi
}

printf '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="5" fill="red"/></svg>' \
  >"$work/ok.svg"
printf 'not an svg document' >"$work/plain.svg"

case $tool in
  svgrender)
    expect 0 'stdout:^usage: svgrender' --help
    expect 2 'usage: svgrender' "$work/ok.svg" "$work/out.png" 10
    expect 2 'WIDTH must be a whole number' "$work/ok.svg" "$work/out.png" ten 10
    expect 2 'HEIGHT must be a whole number' "$work/ok.svg" "$work/out.png" 10 99999
    expect 2 'at most 2\^26 pixels' "$work/ok.svg" "$work/out.png" 16384 16384
    expect 2 "--time must be a number, not 'abc'" "$work/ok.svg" "$work/out.png" 10 10 --time abc
    expect 2 "--time must be a number" "$work/ok.svg" "$work/out.png" 10 10 --time 1e999
    expect 2 'unknown option --speed' "$work/ok.svg" "$work/out.png" 10 10 --speed 1
    expect 1 "^svgrender: $work: is a folder" "$work" "$work/out.png" 10 10
    expect 1 '^svgrender: /dev/zero: larger than [0-9]+ bytes' /dev/zero "$work/out.png" 10 10
    expect 1 "^svgrender: $work/missing.svg: No such file" "$work/missing.svg" "$work/out.png" 10 10
    expect 1 "^svgrender: $work/plain.svg: holds no SVG element" "$work/plain.svg" "$work/out.png" 10 10
    expect 1 "^svgrender: $work/no/such/out.png: " "$work/ok.svg" "$work/no/such/out.png" 10 10
    expect 0 '' "$work/ok.svg" "$work/out.png" 10 10 --time 0.5
    expect_file "$work/out.png"
    ;;
  skinview)
    expect 0 'stdout:^usage: skinview' --help
    expect 0 'stdout:^usage: skinview' --out "$work/sheet.png" -h
    expect 2 '--out SHEET.png is required' --folder "$data/tall"
    expect 2 "--zoom must be a whole number from 0 to 16, not 'abc'" --out "$work/sheet.png" --zoom abc
    expect 2 '--width must be a whole number' --out "$work/sheet.png" --width 5
    expect 2 '--width needs a value' --out "$work/sheet.png" --width
    expect 2 'unknown option --colour' --out "$work/sheet.png" --colour red
    expect 2 'more than one PATTERN' --out "$work/sheet.png" one two
    expect 1 "^skinview: $work/none: cannot read the folder" --out "$work/sheet.png" --folder "$work/none"
    mkdir "$work/empty"
    expect 1 "^skinview: $work/empty: holds no images" --out "$work/sheet.png" --folder "$work/empty"
    expect 1 "^skinview: $data/mixed/Broken.png: " --out "$work/sheet.png" --folder "$data/mixed"
    expect_file "$work/sheet.png"  # the good image still makes a sheet
    rm -f "$work/sheet.png"
    expect 0 'stdout:1 images' --out "$work/sheet.png" --folder "$data/tall"
    expect_file "$work/sheet.png"
    rm -f "$work/sheet.png"
    expect 0 'stdout:1 images' --out "$work/sheet.png" --folder "$data/wide" --zoom 16
    expect_file "$work/sheet.png"
    expect 1 "^skinview: $work/no/such/sheet.png: " --out "$work/no/such/sheet.png" --folder "$data/wide"
    ;;
  skinpack)
    expect 0 'stdout:^usage: skinpack' --help
    expect 2 'usage: skinpack' "$work/manifest.txt"
    expect 1 "^skinpack: $work/manifest.txt: No such file" "$work/manifest.txt" "$data/mixed" "$work/out.bin"
    expect 1 '^skinpack: /dev/zero: larger than [0-9]+ bytes' /dev/zero "$data/mixed" "$work/out.bin"
    expect 1 "^skinpack: $work: is a folder" "$work" "$data/mixed" "$work/out.bin"
    printf 'Good 8 by 8\n' >"$work/manifest.txt"
    expect 1 "^skinpack: $work/manifest.txt: line 1: expected" "$work/manifest.txt" "$data/mixed" "$work/out.bin"
    printf 'Good 9x8 dmBlend\n' >"$work/manifest.txt"
    expect 1 "^skinpack: $data/mixed/Good.png: is 8x8, the manifest says 9x8" \
      "$work/manifest.txt" "$data/mixed" "$work/out.bin"
    printf 'Broken 8x8 dmBlend\n' >"$work/manifest.txt"
    expect 1 "^skinpack: $data/mixed/Broken.png: " "$work/manifest.txt" "$data/mixed" "$work/out.bin"
    printf '# one image\nGood 8x8 dmBlend\n' >"$work/manifest.txt"
    expect 0 '' "$work/manifest.txt" "$data/mixed" "$work/out.bin"
    expect_file "$work/out.bin"
    ;;
  skingen)
    expect 0 'stdout:^usage: skingen' --help
    expect 2 'usage: skingen'
    touch "$work/file"
    expect 1 "^skingen: $work/file: cannot make the folder" "$work/file"
    ;;
  *)
    echo "unknown tool $tool"
    exit 2
    ;;
esac

if [[ $failures -ne 0 ]]; then
  echo "$tool: $failures check(s) failed"
  exit 1
fi
echo "$tool: all checks passed"
