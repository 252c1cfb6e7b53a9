# The front door: `make play` to play, `make test` to run the tests.
# Build folders live under build/ (ignored by git), one per configuration.

JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_DIR  ?= build/release
SAN_DIR    ?= build/sanitize
FUZZ_DIR   ?= build/fuzz
FUZZ_SECONDS ?= 60
DEB_BUILD_DIR ?= build/deb-build
DEB_DIR    ?= build/deb
CMAKE_ARGS ?=
PLAY_ARGS  ?=
PREFIX     ?= /usr/local

.PHONY: all deps configure build play test sanitize bench fuzz web play-web web-test bench-web deb \
        web-server-deps \
        format install clean board board-deps board-test board-load online-check

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIX_WERROR=ON $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The game alone: the tests and benchmarks are not built to play.
play: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target vorlix
	$(BUILD_DIR)/vorlix $(PLAY_ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

sanitize: deps
	@cmake -S . -B $(SAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DVORLIX_WERROR=ON -DVORLIX_SANITIZE=ON -DVORLIX_BENCH=OFF >/dev/null
	@cmake --build $(SAN_DIR) -j $(JOBS)
	cd $(SAN_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

# The game, its desktop entry and its icons under PREFIX (DESTDIR is honoured for packaging).
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The libFuzzer targets under clang, each run for FUZZ_SECONDS over a copy of its seed corpus
# (tests/fuzz/corpus is only read; what the fuzzer adds stays in the build folder). A crash
# stops with the input that caused it; fix it, and add the input to the corpus as a test case.
fuzz:
	@scripts/install-deps.sh --fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=Debug -DVORLIX_FUZZ=ON -DVORLIX_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_pref_store fuzz_input_script \
	  fuzz_services_profile fuzz_window_file
	@for t in pref_store input_script services_profile window_file; do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$t $(FUZZ_DIR)/crashes/$$t; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_DIR)/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 \
	    -artifact_prefix=$(FUZZ_DIR)/crashes/$$t/ -print_final_stats=1 \
	    $(FUZZ_DIR)/corpus/$$t tests/fuzz/corpus/$$t || exit 1; \
	done

# The WebAssembly build: the page in build/web (its libraries built once per machine from
# Debian's source packages, kept outside the clone; see scripts/build-web-deps.sh).
WEB_PORT ?= 8080

web:
	@scripts/web-build.sh $(JOBS) $(BUILD_DIR)

play-web: web web-server-deps
	@scripts/serve-web.sh $(WEB_PORT)

# The page's server (scripts/web-server): its npm packages exactly as the lock file pins them,
# installed again only when the lock file changes and without their install scripts.
WEB_SERVER_STAMP := scripts/web-server/node_modules/.installed-from-lock

web-server-deps:
	@scripts/install-deps.sh --web >/dev/null
	@$(MAKE) -s --no-print-directory $(WEB_SERVER_STAMP)

$(WEB_SERVER_STAMP): scripts/web-server/package-lock.json
	cd scripts/web-server && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
	@touch $@

# The page in Chromium as a phone and as a desktop browser, and against a board of its own on
# loopback, and the level table beside the desktop's; screenshots in build/web-test.
web-test: web build board-deps web-server-deps
	@tests/web/run.sh $(BUILD_DIR)

# The page in play in Chromium on a phone's profile beside the bare SDL2 page (the same
# emscripten and SDL2, the same run), and the desktop's drawn frame at the same level and size.
bench-web: web build web-server-deps
	@tests/web/run.sh $(BUILD_DIR) >/dev/null
	@bench/web_frame.sh $(BUILD_DIR)

# The online board (server/): Redis from Debian, the service's npm packages exactly as the lock
# file pins them, installed again only when the lock file changes and without their install
# scripts. `make board` runs Redis (data in build/board, or BOARD_DATA) and the service on
# loopback and prints "board: http://127.0.0.1:PORT"; the port is kept in the data folder for the
# next start. Ctrl+C stops both.
BOARD_STAMP := server/node_modules/.installed-from-lock

board-deps:
	@scripts/install-deps.sh --board
	@node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)' || \
	  { echo "board: the server needs Node 20 or later, this is $$(node --version)" >&2; exit 1; }
	@$(MAKE) -s --no-print-directory $(BOARD_STAMP)

$(BOARD_STAMP): server/package-lock.json
	cd server && npm ci --ignore-scripts --no-audit --no-fund
	@touch $@

board: board-deps
	@cd server && exec node bin/board.js

# The server tests, then once more on a Redis Cluster of three masters of their own (the board
# command's own tests, which run its own Redis, only once).
board-test: board-deps
	cd server && node --test test/*.test.js
	cd server && BOARD_TEST_CLUSTER=1 node --test $$(ls test/*.test.js | grep -v board_command)

# The game against a board of its own on loopback: two players, and a report made while the
# board is stopped arriving once when it is back.
online-check: build board-deps
	scripts/online-check.sh $(BUILD_DIR)/vorlix
	scripts/transfer-check.sh $(BUILD_DIR)/vorlix

# The load run against boards of its own on loopback, beside fastify's hello world as the floor:
# 200 clients on 1 and on WORKERS workers, 1,000 clients, 1,200 slow clients, and the kills of
# Redis, a worker and the service under load (see server/load/load.js).
WORKERS ?= 4
board-load: board-deps
	cd server && BOARD_LOAD_WORKERS=$(WORKERS) node load/load.js

# The Debian package, build/deb/vorlix_VERSION_ARCH.deb: the game built with Debian's compiler
# and linker flags (hardening on), installed under /usr with the program in /usr/games, packed
# by CPack; its dependencies found by dpkg-shlibdeps. lintian must find no error in it and the
# AppStream metadata must validate. The tools come from `scripts/install-deps.sh --deb`.
deb: deps
	@scripts/install-deps.sh --deb
	@export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	  cmake -S . -B $(DEB_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIX_WERROR=ON \
	    -DVORLIX_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DCMAKE_INSTALL_PREFIX=/usr -DVORLIX_INSTALL_BINDIR=games \
	    -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	@cmake --build $(DEB_BUILD_DIR) -j $(JOBS) --target vorlix icons docs
	@rm -rf $(DEB_BUILD_DIR)/cpack $(DEB_DIR) && mkdir -p $(DEB_DIR)
	@cpack --config $(DEB_BUILD_DIR)/CPackConfig.cmake -B $(DEB_BUILD_DIR)/cpack >/dev/null
	@cp $(DEB_BUILD_DIR)/cpack/vorlix_*.deb $(DEB_DIR)/
	appstreamcli validate --no-net data/com.quorvel.vorlix.metainfo.xml
	lintian --fail-on error $(DEB_DIR)/vorlix_*.deb
	@echo "deb: $$(ls $(DEB_DIR)/vorlix_*.deb)"

format:
	@find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
