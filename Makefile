# Front door of the build; CMake does the work in build/.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
# The player's files: the programs keep them here when started outside a directory with the banks.
FILES_DIR ?= $(if $(XDG_DATA_HOME),$(XDG_DATA_HOME),$(HOME)/.local/share)/grubo
# CMake's own output only: no "Entering directory" lines from the make it runs.
MAKEFLAGS += --no-print-directory

.PHONY: build build-all run test deps configure install uninstall sprites sounds docs bench fuzz soak clean deb
.PHONY: web serve-web web-test web-bench

# A player's build: the programs, the window module, the banks, the icons and the manual pages.
build: deps configure
	@cmake --build $(BUILD) -j $(JOBS) --target player

# Everything: also the tests, the benchmarks and the tools.
build-all: deps configure
	@cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

configure:
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

# Plays with the player's files in FILES_DIR; files an older build kept in build/data move there.
run: build
	@scripts/move-player-files $(BUILD)/data $(FILES_DIR)
	$(BUILD)/grubo $(ARGS)

test: build-all
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) web-test

# The programs, the banks, desktop entries, icons, manual pages and completion under PREFIX
# (DESTDIR is honoured). It installs what `make` built and builds nothing itself when there is a
# build, so `sudo make install` leaves no file of root's in the build; a PREFIX other than the
# configured one configures and builds again, so that the programs also look there for their
# banks. What it put where is kept in BUILD/installed/, which uninstall reads.
install:
	@[ -x $(BUILD)/grubo ] || $(MAKE) build
	@grep -qx 'CMAKE_INSTALL_PREFIX:PATH=$(PREFIX)' $(BUILD)/CMakeCache.txt || \
	  { cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) > /dev/null && cmake --build $(BUILD) -j $(JOBS) --target player; }
	@DESTDIR='$(DESTDIR)' scripts/install $(BUILD)

# Removes only the files that install put there and that are still as it left them, then the
# folders it made, when they are empty.
uninstall:
	@DESTDIR='$(DESTDIR)' scripts/uninstall $(BUILD) $(PREFIX)

sprites: build
	@cmake --build $(BUILD) --target contact_sheet

sounds: build
	@cmake --build $(BUILD) --target sound_previews

# The README's screenshots, made by the program itself.
docs: build
	@scripts/make-screenshots $(BUILD) docs

# Every benchmark program of bench/, one after another, each printing its table.
bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for p in $$(cat $(BUILD)/bench/programs.txt); do echo "== $$p"; $(BUILD)/bench/$$p || exit 1; done

# The fuzz targets of fuzz/, built with clang and libFuzzer in build-fuzz/, each run for
# FUZZ_SECONDS (all at once); findings are kept in build-fuzz/findings/.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps fuzz
	@[ -f build-fuzz/CMakeCache.txt ] || cmake -S fuzz -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	@cmake --build build-fuzz -j $(JOBS)
	fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# CPU-against-CPU games over every game type with random option sets, SOAK_FRAMES frames in all
# over SOAK_JOBS processes (seeds SOAK_SEED and on), built with the address and undefined-behaviour
# sanitizers in build-asan/. The blocks the program holds to its end are not leaks, hence
# detect_leaks=0.
SOAK_FRAMES ?= 1000000
SOAK_JOBS ?= 4
SOAK_SEED ?= 1
soak: deps
	@[ -f build-asan/CMakeCache.txt ] || cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DGRUBO_SANITIZE=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g"
	@ASAN_OPTIONS=detect_leaks=0 cmake --build build-asan -j $(JOBS) --target grubo_soak data
	cd build-asan/data && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ../soak/grubo_soak --frames $(SOAK_FRAMES) --jobs $(SOAK_JOBS) --seed $(SOAK_SEED)

# The Debian package build/grubo_VERSION_ARCH.deb, made by CPack from a build of its own in
# build-deb/ (prefix /usr, programs in /usr/games, the system's shared libraries, no tests), with
# the hardening flags Debian builds its packages with (dpkg-buildflags).
DEB_BUILD ?= build-deb
deb:
	@scripts/install-deps deb
	@[ -f $(DEB_BUILD)/CMakeCache.txt ] || \
	  CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  CFLAGS="$$(dpkg-buildflags --get CFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DGRUBO_SHARED_LIBRARIES=ON \
	  -DGRUBO_TESTS=OFF -DGRUBO_DEBIAN_PACKAGE=ON $(CMAKE_FLAGS)
	@cmake --build $(DEB_BUILD) -j $(JOBS) --target player
	@cd $(DEB_BUILD) && cpack -G DEB
	@mkdir -p $(BUILD) && cp $(DEB_BUILD)/grubo_*.deb $(BUILD)/ && ls $(BUILD)/grubo_*.deb

# The build goes; a player's files an older build kept in build/data are moved to FILES_DIR first.
clean:
	@scripts/move-player-files $(BUILD)/data $(FILES_DIR)
	rm -rf $(BUILD)

# The web page: the game (index.html) and the editor (editor.html), built with emscripten in
# WEB_BUILD, their files put into $(BUILD)/web/ with the banks of the native build. serve-web
# serves them on 127.0.0.1:WEB_PORT; web-test plays the browser test of tests/web/.
WEB_BUILD ?= $(BUILD)-web
WEB_PORT ?= 8070
web: build
	@scripts/install-deps web
	@[ -f $(WEB_BUILD)/CMakeCache.txt ] || NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) \
	  -DCMAKE_BUILD_TYPE=Release -DGRUBO_BANKS_DIR=$(abspath $(BUILD))/data -DGRUBO_WEB_OUTPUT=$(abspath $(BUILD))/web $(CMAKE_FLAGS)
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	@echo "http://127.0.0.1:$(WEB_PORT)/ (the game), http://127.0.0.1:$(WEB_PORT)/editor.html (the editor)"
	cd $(BUILD)/web && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

web-test: web
	@cd tests/web && npm ci --no-audit --no-fund --silent
	@node tests/web/browser_test.mjs $(BUILD)

# The browser test with its times held to their goals: the first frame, the clock's pace, the
# CPU-against-CPU tick against the native one.
web-bench: web
	@cd tests/web && npm ci --no-audit --no-fund --silent
	@node tests/web/browser_test.mjs $(BUILD) --bench
