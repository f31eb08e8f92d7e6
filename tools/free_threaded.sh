#!/bin/sh
# A free-threaded CPython (built without the interpreter lock, `--disable-gil`) for the thread tests
# and benchmarks: Debian's source package of CPython 3.13, fetched once from the Debian mirror this
# machine's apt uses, its checksum checked, configured and built without PGO or its own tests, and
# installed under build/python3.13t. Run again, it does nothing while that interpreter is there.
# As root, the build's Debian packages are installed when missing; otherwise one line names them.
set -eu

VERSION=3.13.5
TARBALL=python3.13_$VERSION.orig.tar.xz
SHA256=93e583f243454e6e9e4588ca2c2662206ad961659863277afcdb96801647d640
POOL=pool/main/p/python3.13
BUILD_PACKAGES="build-essential pkg-config xz-utils curl libssl-dev zlib1g-dev libffi-dev libbz2-dev
liblzma-dev libsqlite3-dev libreadline-dev libncurses-dev uuid-dev"

cd "$(dirname "$0")/.."
PREFIX=$(pwd)/build/python3.13t
WORK=$(pwd)/build/free-threaded
PYTHON=$PREFIX/bin/python3.13t
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

if [ -x "$PYTHON" ] && "$PYTHON" -c 'import sys, sysconfig; sys.exit(not sysconfig.get_config_var("Py_GIL_DISABLED"))'; then
    exit 0
fi

missing=""
for p in $BUILD_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "installing$missing"
        apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
    else
        echo "the free-threaded build needs the Debian package(s)$missing: run 'apt-get install$missing' as root" >&2
        exit 1
    fi
fi

# The mirror of apt's first Debian source (deb822 .sources or a one-line sources.list), unless
# DEBIAN_MIRROR names one.
mirror=${DEBIAN_MIRROR:-$(
    { cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs:[[:space:]]*//p' | tr ' ' '\n'
      cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed -n 's/^deb[[:space:]]\{1,\}\(\[[^]]*\][[:space:]]*\)\{0,1\}\([^[:space:]]*\).*/\2/p'
    } | grep -E '/debian/?$' | head -n 1 | sed 's:/$::'
)}
if [ -z "$mirror" ]; then
    echo "no Debian mirror in apt's sources: set DEBIAN_MIRROR to one (the URL of its debian/ folder)" >&2
    exit 1
fi

mkdir -p "$WORK"
if ! echo "$SHA256  $WORK/$TARBALL" | sha256sum -c --status 2>/dev/null; then
    echo "fetching $mirror/$POOL/$TARBALL"
    curl -fsSL -o "$WORK/$TARBALL.part" "$mirror/$POOL/$TARBALL"
    mv "$WORK/$TARBALL.part" "$WORK/$TARBALL"
    if ! echo "$SHA256  $WORK/$TARBALL" | sha256sum -c --status; then
        echo "$TARBALL: sha256 is not $SHA256" >&2
        rm -f "$WORK/$TARBALL"
        exit 1
    fi
fi

rm -rf "$WORK/src" "$PREFIX"
mkdir -p "$WORK/src"
tar -xJf "$WORK/$TARBALL" -C "$WORK/src" --strip-components=1
cd "$WORK/src"
echo "building CPython $VERSION without the interpreter lock into $PREFIX (a few minutes)"
./configure -q --disable-gil --prefix="$PREFIX" --with-ensurepip=install >"$WORK/configure.log" 2>&1 ||
    { tail -n 30 "$WORK/configure.log" >&2; exit 1; }
make -s -j "$JOBS" >"$WORK/make.log" 2>&1 || { tail -n 30 "$WORK/make.log" >&2; exit 1; }
make -s altinstall >"$WORK/install.log" 2>&1 || { tail -n 30 "$WORK/install.log" >&2; exit 1; }
cd "$WORK" && rm -rf "$WORK/src"
"$PYTHON" -c 'import sys; assert not sys._is_gil_enabled(); print(sys.version)'
