#!/usr/bin/env bash
# Installs TAV as a user would and runs the installed program through the
# script host on a document in a directory of its own.
#
#   install_test.sh BUILD_DIR SOURCE_DIR prefix    cmake --install into a
#                                                  scratch prefix
#   install_test.sh BUILD_DIR SOURCE_DIR package   cpack -G DEB, then
#                                                  dpkg-deb -x into a scratch root
#
# Every check runs; each failure prints one line naming it. Exit status 0
# when all passed, 1 otherwise, 77 (skipped) when the package tools are
# missing.
set -uo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
mode=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tav-install-test.XXXXXX")
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: the command must succeed.
check() {
    local what=$1
    shift
    "$@" || fail "$what"
}

data_files=(font/FONT.14 dic/JISYO.IDX dic/JISYO.DIC)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
app_id=$(sed -n 's/^TAV_APP_ID:STRING=//p' "$build/CMakeCache.txt")
icon_sizes=(16 32 48 64 128 256)
reading=$'\x82\xa9\x82\xf1\x82\xb6'  # かんじ in Shift-JIS

# run_tav HOME_DIR KEYS PROGRAM FILE [VAR=VALUE...]: runs PROGRAM on FILE in
# $scratch/work with a clean environment; sets status, out, err.
run_tav() {
    local home=$1 keys=$2 program=$3 file=$4
    shift 4
    mkdir -p "$scratch/work"
    printf '%s\n' "$keys" > "$scratch/keys.txt"
    # Recovery copies go to a directory of their own, so that HOME shows
    # only the per-user data.
    (cd "$scratch/work" &&
        env -i PATH="$PATH" HOME="$home" XDG_STATE_HOME="$scratch/state" \
            TAV_KEYS="$scratch/keys.txt" "$@" \
            "$program" "$file" > "$scratch/out.txt" 2> "$scratch/err.txt")
    status=$?
    out=$(cat "$scratch/out.txt")
    err=$(cat "$scratch/err.txt")
}

# The first candidate of かんじ in a dictionary file.
first_candidate() {
    LC_ALL=C grep -a -m1 "^$reading /" "$1" | LC_ALL=C cut -d/ -f2
}

# ---- on the desktop ------------------------------------------------------------------

# png_size FILE: "WIDTH HEIGHT" from the header of a PNG, nothing for a file
# that is not one.
png_size() {
    [ "$(od -An -tx1 -N8 "$1" 2> /dev/null | tr -d ' \n')" = 89504e470d0a1a0a ] || return 0
    local w h
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')
    echo "$w $h"
}

# check_desktop_files PREFIX: the menu entry and the metadata pass their
# validators, and what they name is installed: the icon in every size, the
# desktop entry, the programs, the changelog's release.
check_desktop_files() {
    local prefix=$1
    local entry=$prefix/share/applications/$app_id.desktop
    local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
    local said
    if command -v desktop-file-validate > /dev/null; then
        said=$(desktop-file-validate "$entry" 2>&1)
        check "desktop-file-validate passes the desktop entry without a message ($said)" \
            test $? -eq 0 -a -z "$said"
    else
        fail "desktop-file-validate is missing (tools/install-deps.sh installs it)"
    fi
    local exec
    exec=$(sed -n 's/^Exec=//p' "$entry")
    check "the desktop entry opens a file with the installed tav-edit ($exec)" \
        test "$exec" = "tav-edit %f" -a -x "$prefix/bin/tav-edit"
    local icon
    icon=$(sed -n 's/^Icon=//p' "$entry")
    check "the desktop entry's icon is the component id ($icon)" test "$icon" = "$app_id"
    for size in "${icon_sizes[@]}"; do
        local png=$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png
        check "the ${size}x$size icon is a PNG of $size x $size pixels ($(png_size "$png"))" \
            test "$(png_size "$png")" = "$size $size"
    done
    check "the scalable icon is an SVG" \
        grep -q '^<svg xmlns="http://www.w3.org/2000/svg"' "$prefix/share/icons/hicolor/scalable/apps/$icon.svg"

    if command -v appstreamcli > /dev/null; then
        said=$(appstreamcli validate --no-net "$metainfo" 2>&1)
        check "appstreamcli validate passes the metadata ($said)" test $? -eq 0
        check "appstreamcli reports no error or warning ($said)" \
            test -z "$(grep -E '^[EW]: ' <<< "$said")"
    else
        fail "appstreamcli is missing (tools/install-deps.sh installs it)"
    fi
    local launchable
    launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
    check "the metadata launches the installed desktop entry ($launchable)" \
        test -f "$prefix/share/applications/$launchable"
    local binaries
    binaries=$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo" | sort | tr '\n' ' ')
    check "the metadata provides the three programs ($binaries)" \
        test "$binaries" = "tav tav-disk tav-edit "
    # The changelog's latest entry: its version and the date of its trailer.
    local changelog date
    changelog=$(gzip -dcf "$prefix/share/doc/tav/changelog.gz")
    date=$(date -u -d "$(sed -n '0,/^ -- /s/^ -- .*>  //p' <<< "$changelog")" +%F)
    check "the metadata's release is the changelog's $version of $date" \
        grep -q "<release version=\"$version\" date=\"$date\">" "$metainfo"
}

# root_target ROOT PATH: where PATH leads inside ROOT, following the
# alternatives' absolute links as seen from ROOT.
root_target() {
    local root=$1 path=$2 hops=0
    while [ -L "$root$path" ] && [ $hops -lt 8 ]; do
        path=$(readlink "$root$path")
        hops=$((hops + 1))
    done
    echo "$path"
}

# check_editor_alternative DEB: dpkg -i into a root of the test's own, where
# nano already is the editor (priority 40), registers tav-edit as an
# alternative for /usr/bin/editor without taking its place; chosen, the
# editor and its manual page are tav-edit's; dpkg -r takes it away again.
check_editor_alternative() {
    local deb=$1
    local root=$scratch/dpkg-root
    mkdir -p "$root"/var/lib/dpkg/{info,updates,triggers,alternatives} "$root/etc/alternatives" \
        "$root/var/log" "$root/bin" "$root/usr/bin" "$root/usr/share/man/man1"
    touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
    printf '#!/bin/sh\n' > "$root/bin/nano"
    chmod 755 "$root/bin/nano"
    printf '.TH NANO 1\n' | gzip -9n > "$root/usr/share/man/man1/nano.1.gz"
    local alternatives=(update-alternatives --root "$root")
    "${alternatives[@]}" --quiet --install /usr/bin/editor editor /bin/nano 40 \
        --slave /usr/share/man/man1/editor.1.gz editor.1.gz /usr/share/man/man1/nano.1.gz
    # The maintainer scripts run outside a chroot, given the root in DPKG_ROOT.
    local dpkg=(dpkg --root="$root" --force-script-chrootless --force-not-root --force-depends)
    local log=$scratch/dpkg.log
    if ! "${dpkg[@]}" -i "$deb" > "$log" 2>&1; then
        cat "$log" >&2
        fail "dpkg -i into a root of its own"
        return
    fi
    local query
    query=$("${alternatives[@]}" --query editor)
    check "update-alternatives --query editor lists /usr/bin/tav-edit ($query)" \
        grep -qx 'Alternative: /usr/bin/tav-edit' <<< "$query"
    local priority
    priority=$(sed -n '/^Alternative: \/usr\/bin\/tav-edit$/,/^$/s/^Priority: //p' <<< "$query")
    check "tav-edit's priority ($priority) is below nano's 40" test "${priority:-40}" -lt 40
    check "installing TAV leaves nano the editor" grep -qx 'Value: /bin/nano' <<< "$query"
    check "tav-edit's manual page is the editor's slave" \
        grep -qx ' editor.1.gz /usr/share/man/man1/tav-edit.1.gz' <<< "$query"
    "${alternatives[@]}" --quiet --set editor /usr/bin/tav-edit
    local target
    target=$(root_target "$root" /usr/bin/editor)
    check "chosen, /usr/bin/editor is tav-edit ($target)" test "$target" = /usr/bin/tav-edit
    check "chosen, /usr/bin/editor runs" test -x "$root$target"
    target=$(root_target "$root" /usr/share/man/man1/editor.1.gz)
    check "chosen, editor(1) is tav-edit's page ($target)" \
        test "$target" = /usr/share/man/man1/tav-edit.1.gz -a -f "$root$target"
    if ! "${dpkg[@]}" -r tav > "$log" 2>&1; then
        cat "$log" >&2
        fail "dpkg -r"
        return
    fi
    query=$("${alternatives[@]}" --query editor)
    check "dpkg -r removes the alternative ($query)" \
        bash -c "! grep -q 'tav-edit' <<< '$query'"
    target=$(root_target "$root" /usr/bin/editor)
    check "after dpkg -r the editor is nano again ($target)" test "$target" = /bin/nano
    check "dpkg -r removes the programs" test ! -e "$root/usr/bin/tav-edit"
}

# ---- the installed programs at work ------------------------------------------------

# check_installed PREFIX: the installed layout, the per-user drive C:, learning,
# TAV_DRIVE_C and the fallbacks.
check_installed() {
    local prefix=$1
    local data=$prefix/share/tav/drive_c

    for program in tav tav-disk tav-edit; do
        check "bin/$program is installed and executable" test -x "$prefix/bin/$program"
    done
    for f in "${data_files[@]}"; do
        check "share/tav/drive_c/$f is the build's" cmp -s "$build/drive_c/$f" "$data/$f"
    done
    local module=$prefix/lib/tav/modules/tav-window.so
    check "the window module is installed in lib/tav/modules" test -f "$module"
    check "the window module is not executable" test "$(stat -c %a "$module")" = 644
    for program in tav tav-disk; do
        check "bin/$program does not link SDL2" \
            bash -c "! readelf -d '$prefix/bin/$program' | grep -q 'NEEDED.*libSDL2'"
        # Without a display the installed program finds its module, which
        # then has no window to open (a missing module says so instead).
        local said
        said=$(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY TAV_HOST=sdl \
            "$prefix/bin/$program" X.TXT 2>&1 >/dev/null)
        check "installed $program loads its window module ($said)" \
            test "$said" = "tav: TAV_HOST=sdl: no display can be opened"
    done
    check "the guide is installed as documentation" \
        cmp -s "$source/samples/GUIDE.TXT" "$prefix/share/doc/tav/GUIDE.TXT"
    local man=$prefix/share/man/man1/tav.1.gz
    [ -f "$man" ] || man=$prefix/share/man/man1/tav.1
    check "the manual page is installed" test -f "$man"
    check "the manual page is tav(1)" grep -q '^\.TH TAV 1' <(gzip -dcf "$man")
    check "man finds the page of tav-disk, which is tav(1)" \
        grep -q "full-screen Japanese" <(MANWIDTH=80 man -M "$prefix/share/man" tav-disk 2> /dev/null)
    check "man finds the page of tav-edit" \
        grep -q "UTF-8 or Shift-JIS text file" <(MANWIDTH=80 man -M "$prefix/share/man" tav-edit 2> /dev/null)
    local doc=$prefix/share/doc/tav
    check "the copyright file is in Debian's machine-readable form" \
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
        "$doc/copyright"
    for f in "${data_files[@]}"; do
        check "the copyright file has a stanza for $f" grep -q "^Files:.* drive_c/$f\b" "$doc/copyright"
    done
    check "the changelog's latest entry is this version" \
        grep -q "^tav ($version) " <(gzip -dcf "$doc/changelog.gz")
    check_desktop_files "$prefix"

    # Nothing may change the installed data: take its sums now.
    local sums_before
    sums_before=$(cd "$data" && md5sum "${data_files[@]}")
    local before_first
    before_first=$(first_candidate "$data/dic/JISYO.DIC")
    check "the installed dictionary has an entry for kanji" test -n "$before_first"

    # First start, no XDG_DATA_HOME: ~/.local/share/tav is made and filled,
    # and the second candidate of かんじ is learnt into the user's copy.
    local home=$scratch/home
    local user=$home/.local/share/tav
    run_tav "$home" '"kanji" Space Space Enter F2 "y" F3' "$prefix/bin/tav" MEMO.TXT
    check "tav ends normally after saving (status $status, $err)" test "$status" -eq 0
    check "the document is saved in the current directory" test -s "$scratch/work/MEMO.TXT"
    for f in "${data_files[@]}"; do
        check "the per-user $f is made" test -f "$user/$f"
    done
    check "the per-user font is a copy of the installed one" \
        cmp -s "$data/font/FONT.14" "$user/font/FONT.14"
    check "the per-user directory is private" test "$(stat -c %a "$user")" = 700
    local word
    word=$(cat "$scratch/work/MEMO.TXT")
    check "the second candidate is inserted, not the first" test "$word" != "$before_first"
    check "learning puts the chosen word first in the user's JISYO.DIC" \
        test "$(first_candidate "$user/dic/JISYO.DIC")" = "$word"
    check "learning keeps the size of the user's JISYO.DIC" \
        test "$(stat -c %s "$user/dic/JISYO.DIC")" = "$(stat -c %s "$data/dic/JISYO.DIC")"
    check "the installed data is byte for byte unchanged" \
        test "$(cd "$data" && md5sum "${data_files[@]}")" = "$sums_before"
    check "nothing is said on standard error on a good start" test -z "$err"

    # tav-edit with the same per-user data: a UTF-8 file under a long name.
    local memo="$scratch/work/買い物 リスト.txt"
    printf 'メモ\n' > "$memo"
    run_tav "$home" 'F10 "x" F2 "y" F3' "$prefix/bin/tav-edit" "買い物 リスト.txt" TMPDIR="$scratch"
    check "tav-edit ends normally after saving (status $status, $err)" test "$status" -eq 0
    check "tav-edit saves the file as UTF-8 with LF" cmp -s <(printf 'xメモ\n') "$memo"
    check "tav-edit leaves no scratch directory" test -z "$(ls -d "$scratch"/tav-edit-* 2> /dev/null)"

    # As the system's editor: run as /usr/bin/editor is, through two links
    # (editor, then the alternative's) under another name, on the path git
    # gives. It finds its data and its window module from where it lies.
    local links=$scratch/links
    mkdir -p "$links" "$scratch/work/.git"
    ln -sfn "$prefix/bin/tav-edit" "$links/editor.alternative"
    ln -sfn "$links/editor.alternative" "$links/editor"
    printf '\n# Please enter the commit message.\n' > "$scratch/work/.git/COMMIT_EDITMSG"
    run_tav "$home" 'F10 "Fix it" F2 "y" F3' "$links/editor" .git/COMMIT_EDITMSG TMPDIR="$scratch"
    check "tav-edit as editor ends normally after saving (status $status, $err)" \
        test "$status" -eq 0 -a -z "$err"
    check "tav-edit as editor writes the message back as UTF-8 with LF" \
        cmp -s <(printf 'Fix it\n# Please enter the commit message.\n') "$scratch/work/.git/COMMIT_EDITMSG"
    said=$(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY TAV_HOST=sdl "$links/editor" X.TXT 2>&1 >/dev/null)
    check "tav-edit as editor loads its window module ($said)" \
        test "$said" = "tav: TAV_HOST=sdl: no display can be opened"

    # Second start: the user's learnt dictionary is kept; a file the user lost
    # is copied again.
    rm "$user/font/FONT.14"
    run_tav "$home" '' "$prefix/bin/tav-disk" MEMO.TXT
    check "tav-disk starts with the per-user data (status $status, $err)" test "$status" -eq 2
    check "a missing per-user font is copied again" cmp -s "$data/font/FONT.14" "$user/font/FONT.14"
    check "the per-user data is used again without a warning ($err)" test "$err" = "key script ended"
    check "the user's learnt JISYO.DIC is not replaced" \
        test "$(first_candidate "$user/dic/JISYO.DIC")" = "$word"

    # XDG_DATA_HOME names the per-user data; a relative one is ignored.
    run_tav "$scratch/home-xdg" '' "$prefix/bin/tav" MEMO.TXT XDG_DATA_HOME="$scratch/xdg"
    check "XDG_DATA_HOME/tav is filled" cmp -s "$data/dic/JISYO.DIC" "$scratch/xdg/tav/dic/JISYO.DIC"
    check "HOME is not used when XDG_DATA_HOME is set" test ! -e "$scratch/home-xdg"
    run_tav "$scratch/home-rel" '' "$prefix/bin/tav" MEMO.TXT XDG_DATA_HOME=relative
    check "a relative XDG_DATA_HOME is ignored for HOME/.local/share" \
        test -f "$scratch/home-rel/.local/share/tav/dic/JISYO.DIC"
    check "a relative XDG_DATA_HOME makes no directory" test ! -e "$scratch/work/relative"

    # TAV_DRIVE_C overrides: learning goes there and no per-user data is made.
    mkdir -p "$scratch/own"
    cp -r "$data/font" "$data/dic" "$scratch/own/"
    run_tav "$scratch/home-own" '"kanji" Space Space Enter F3 "n"' "$prefix/bin/tav" OWN.TXT \
        TAV_DRIVE_C="$scratch/own"
    check "tav ends normally with TAV_DRIVE_C (status $status, $err)" test "$status" -eq 0
    check "with TAV_DRIVE_C no per-user data is made" test ! -e "$scratch/home-own"
    check "with TAV_DRIVE_C learning writes its JISYO.DIC" \
        test "$(first_candidate "$scratch/own/dic/JISYO.DIC")" = "$word"
    check "with TAV_DRIVE_C the installed data is unchanged" \
        test "$(cd "$data" && md5sum "${data_files[@]}")" = "$sums_before"

    # The per-user directory cannot be made (HOME lies under a plain file, which
    # stops root too), or there is no HOME at all: a warning, the installed data
    # directly, no crash. Opened for update, JISYO.DIC stops the editor at start
    # unless this user may write the installation.
    local expected=255
    [ -w "$data/dic/JISYO.DIC" ] && expected=2
    touch "$scratch/plain"
    run_tav "$scratch/plain/home" '' "$prefix/bin/tav" MEMO.TXT
    check "an unusable home gives status $expected (got $status)" test "$status" -eq "$expected"
    check "an unusable home is named on standard error" \
        grep -q "cannot set up $scratch/plain/home/.local/share/tav" <<< "$err"
    check "the fallback to the installed data is said" grep -q "using the installed data" <<< "$err"
    if [ "$expected" = 255 ]; then
        check "a read-only installation gives the JISYO.DIC message" \
            grep -q "ERROR --- cannot open JISYO.DIC !!" <<< "$out"
    fi
    mkdir -p "$scratch/work"
    (cd "$scratch/work" && env -i PATH="$PATH" TAV_KEYS="$scratch/keys.txt" \
        "$prefix/bin/tav" MEMO.TXT > /dev/null 2> "$scratch/err.txt")
    status=$?
    check "no HOME gives status $expected (got $status)" test "$status" -eq "$expected"
    check "no HOME is said on standard error" grep -q "nor HOME" "$scratch/err.txt"
    check "the fallbacks leave the installed data unchanged" \
        test "$(cd "$data" && md5sum "${data_files[@]}")" = "$sums_before"

    # Without its installed data the program says so and stops, as on a PC
    # without the font; it never looks for the data where it was built.
    local build_sums
    build_sums=$(cd "$build/drive_c" && md5sum "${data_files[@]}")
    mv "$data" "$data.away"
    run_tav "$scratch/home-none" '"kanji" Space Space Enter F3 "n"' "$prefix/bin/tav" MEMO.TXT
    check "a missing installation gives status 255 (got $status)" test "$status" -eq 255
    check "a missing installation gives the font's message ($out)" \
        test "$out" = "ERROR --- cannot open FONT.14 !!"
    check "a missing installation is named on standard error ($err)" \
        test "$err" = "tav: the installed data is missing: $data"
    check "a missing installation makes no per-user data" test ! -e "$scratch/home-none"
    # The user's own complete copy still serves.
    run_tav "$home" '' "$prefix/bin/tav-disk" MEMO.TXT
    check "without the installation the user's copy serves (status $status, $err)" \
        test "$status" -eq 2 -a "$err" = "key script ended"
    mv "$data.away" "$data"
    check "the build's data is untouched by installed programs" \
        test "$(cd "$build/drive_c" && md5sum "${data_files[@]}")" = "$build_sums"
}

# check_no_build_paths ROOT: no installed file names the build or the
# source tree.
check_no_build_paths() {
    local root=$1 named
    named=$(grep -rlaF -e "$build" -e "$source/" "$root" 2> /dev/null | tr '\n' ' ')
    check "no installed file names the build or source tree ($named)" test -z "$named"
}

# ---- the two ways of installing ---------------------------------------------------------

case $mode in
prefix)
    log=$scratch/install.log
    if ! cmake --install "$build" --prefix "$scratch/prefix" > "$log" 2>&1; then
        cat "$log" >&2
        fail "cmake --install"
    else
        check_installed "$scratch/prefix"
    fi
    # A program run from the build tree keeps the build's drive C: and makes
    # no per-user data (an empty script: the build's JISYO.DIC is not learnt
    # into).
    run_tav "$scratch/home-build" '' "$build/tav" MEMO.TXT
    check "build/tav starts with the build's data (status $status, $err)" test "$status" -eq 2
    check "build/tav makes no per-user data" test ! -e "$scratch/home-build"
    ;;
package)
    for tool in cpack dpkg-deb; do
        if ! command -v "$tool" > /dev/null; then
            echo "$tool is missing: the package is not tested" >&2
            exit 77
        fi
    done
    log=$scratch/cpack.log
    start=$(date +%s)
    if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" > "$log" 2>&1; then
        cat "$log" >&2
        fail "cpack -G DEB"
    fi
    echo "cpack took $(($(date +%s) - start)) s"
    debs=("$scratch"/package/tav_*.deb)
    if [ -f "${debs[0]}" ]; then
        deb=${debs[0]}
        depends=$(dpkg-deb -f "$deb" Depends)
        for library in libsdl2 libncursesw libpng; do
            check "the package depends on $library ($depends)" grep -q "$library" <<< "$depends"
        done
        check "the package is named tav" test "$(dpkg-deb -f "$deb" Package)" = tav
        # Debian's own checker: nothing but its informational lines.
        if command -v lintian > /dev/null; then
            lintian_out=$(lintian --fail-on error,warning "$deb" 2>&1)
            lintian_status=$?
            check "lintian passes the package ($lintian_out)" test "$lintian_status" -eq 0
            check "lintian reports no error or warning ($lintian_out)" \
                test -z "$(grep -E '^[EW]: ' <<< "$lintian_out")"
            # Built with Debian's flags: fortified, stack protector, relro,
            # bound at start; lintian's hardening tags are informational.
            lintian_out=$(lintian --pedantic --display-info "$deb" 2>&1)
            check "lintian --pedantic shows no hardening tag ($lintian_out)" \
                test -z "$(grep -E '^[EWIP]: .*hardening-' <<< "$lintian_out")"
        else
            fail "lintian is missing (tools/install-deps.sh installs it)"
        fi
        check "dpkg-deb -x" dpkg-deb -x "$deb" "$scratch/root"
        check "the package installs under /usr" test -d "$scratch/root/usr/bin"
        check_no_build_paths "$scratch/root"
        check_installed "$scratch/root/usr"
        check_editor_alternative "$deb"
    else
        fail "cpack made no tav_*.deb"
    fi
    ;;
*)
    echo "usage: $0 BUILD_DIR SOURCE_DIR prefix|package" >&2
    exit 1
    ;;
esac

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
