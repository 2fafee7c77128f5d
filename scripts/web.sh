#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (index.html, game.js, game.wasm and the content
# packed as game.data). Installs what is missing first: Debian's emscripten, chromium and tcl,
# and Bullet and SQLite built with emcc from Debian's source packages into build/web-deps/.
# Nothing is downloaded from anywhere but Debian's mirror (and npm, for the browser test).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DEPS=$ROOT/build/web-deps
# Parallel jobs: the machine's cores, at most four.
JOBS=${TB_WEB_JOBS:-$(n=$(nproc); echo $((n < 4 ? n : 4)))}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

./scripts/install-deps.sh
missing=()
for p in emscripten chromium tcl dpkg-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

mkdir -p "$DEPS"

# The packaged emscripten configuration freezes its cache of system libraries; a copy of it
# builds them once into a cache of our own.
EMCFG=$DEPS/emscripten.config
if [ ! -f "$EMCFG" ]; then
  sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten > "$EMCFG.tmp"
  printf "\nCACHE = '%s'\n" "$DEPS/em-cache" >> "$EMCFG.tmp"
  mv "$EMCFG.tmp" "$EMCFG"
fi
export EM_CONFIG=$EMCFG
export NODE_PATH=/usr/share/nodejs

# Debian's source packages, fetched through an apt configuration of our own that adds a
# deb-src line for the mirror and suite the machine already uses.
fetch_source() {  # package, folder glob; "--lists" instead only brings the package lists up to date
  local pkg=$1
  if [ "$pkg" != "--lists" ] && compgen -G "$DEPS/src/$2" > /dev/null; then return; fi
  local apt=$DEPS/apt
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$DEPS/src"
  if [ ! -f "$apt/sources.list" ]; then
    local line
    line=$(grep -rhs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | grep debian.org | head -1 || true)
    if [ -n "$line" ]; then
      echo "deb-src ${line#deb }" > "$apt/sources.list"
    else
      # deb822 sources: the first Debian entry's URI and suites
      local f uri suites
      f=$(grep -rls 'debian.org' /etc/apt/sources.list.d/*.sources | head -1)
      uri=$(awk '/^URIs:/ {print $2; exit}' "$f")
      suites=$(awk '/^Suites:/ {print $2; exit}' "$f")
      echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suites main" > "$apt/sources.list"
    fi
  fi
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists")
  if [ ! -f "$apt/.updated" ]; then
    apt-get "${opts[@]}" update -qq
    touch "$apt/.updated"
  fi
  if [ "$pkg" = "--lists" ]; then return; fi
  (cd "$DEPS/src" && apt-get "${opts[@]}" source -qq "$pkg")
}

# Bullet: the three libraries the game links, nothing else.
build_bullet() {
  if [ -f "$DEPS/bullet/lib/libBulletDynamics.a" ]; then return; fi
  fetch_source bullet 'bullet-*/'
  local src
  src=$(compgen -G "$DEPS/src/bullet-*/" | head -1)
  rm -rf "$DEPS/bullet-build"
  # Built, and its compiler checks linked, with the game's WebAssembly exceptions and without
  # assertions, so that emscripten makes one set of system libraries for both (see the web
  # preset).
  emcmake cmake -S "$src" -B "$DEPS/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS=-fwasm-exceptions -DCMAKE_EXE_LINKER_FLAGS=-sASSERTIONS=0 \
    -DCMAKE_INSTALL_PREFIX="$DEPS/bullet" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF -DINSTALL_LIBS=ON > "$DEPS/bullet-configure.log"
  ninja -C "$DEPS/bullet-build" -j "$JOBS" BulletDynamics BulletCollision LinearMath > "$DEPS/bullet-build.log"
  mkdir -p "$DEPS/bullet/lib" "$DEPS/bullet/include/bullet"
  cp "$DEPS"/bullet-build/src/BulletDynamics/libBulletDynamics.a \
     "$DEPS"/bullet-build/src/BulletCollision/libBulletCollision.a \
     "$DEPS"/bullet-build/src/LinearMath/libLinearMath.a "$DEPS/bullet/lib/"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$DEPS/bullet/include/bullet/" \;)
}

# SQLite: the single-file build, compiled without threads and without loadable extensions.
build_sqlite() {
  if [ -f "$DEPS/sqlite/lib/libsqlite3.a" ]; then return; fi
  fetch_source sqlite3 'sqlite3-*/'
  local src
  src=$(compgen -G "$DEPS/src/sqlite3-*/" | head -1)
  if [ ! -f "$src/sqlite3.c" ]; then
    (cd "$src" && ./configure > "$DEPS/sqlite-configure.log" && make sqlite3.c > "$DEPS/sqlite-make.log")
  fi
  mkdir -p "$DEPS/sqlite/lib" "$DEPS/sqlite/include"
  emcc -O2 -c "$src/sqlite3.c" -o "$DEPS/sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION
  emar rcs "$DEPS/sqlite/lib/libsqlite3.a" "$DEPS/sqlite/sqlite3.o"
  cp "$src/sqlite3.h" "$DEPS/sqlite/include/"
}

# The two are built side by side: SQLite's configure, its single-file build and its one
# compile run on one core each, so Bullet's compiles fill the other.
if [ ! -f "$DEPS/bullet/lib/libBulletDynamics.a" ] || [ ! -f "$DEPS/sqlite/lib/libsqlite3.a" ]; then
  fetch_source --lists
  build_bullet &
  bullet_job=$!
  build_sqlite &
  sqlite_job=$!
  ok=0
  wait "$bullet_job" || { echo "Building Bullet failed: see $DEPS/bullet-*.log" >&2; ok=1; }
  wait "$sqlite_job" || { echo "Building SQLite failed: see $DEPS/sqlite-*.log" >&2; ok=1; }
  [ "$ok" -eq 0 ] || exit 1
fi

# Header-only libraries, copied so that the host's other headers stay out of the build.
mkdir -p "$DEPS/headers"
cp -r /usr/include/nlohmann /usr/include/rapidjson /usr/include/stb "$DEPS/headers/"

cmake --preset web > /dev/null
cmake --build --preset web -j "$JOBS"

echo
echo "Built build/web/ (index.html, game.js, game.wasm, game.data). To play, serve it:"
echo "    python3 -m http.server --bind 127.0.0.1 --directory build/web 8000"
echo "and open http://127.0.0.1:8000/ in a browser."
