# The front door: `make play` to play, `make test` to run the tests.
# Build folders live under build/ (ignored by git), one per configuration.

JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_DIR  ?= build/release
SAN_DIR    ?= build/sanitize
FUZZ_DIR   ?= build/fuzz
FUZZ_SECONDS ?= 60
CMAKE_ARGS ?=
PLAY_ARGS  ?=
PREFIX     ?= /usr/local

.PHONY: all deps configure build play test sanitize bench fuzz web play-web web-test bench-web format install clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIX_WERROR=ON $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

play: build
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
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_pref_store fuzz_input_script
	@for t in pref_store input_script; do \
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

play-web: web
	@scripts/serve-web.sh $(WEB_PORT)

# The page in Chromium as a phone and as a desktop browser, and the level table beside the
# desktop's; screenshots in build/web-test.
web-test: web build
	@tests/web/run.sh $(BUILD_DIR)

# The web build's frame in Chromium beside the desktop's drawn frame, as a ratio.
bench-web: web build
	@tests/web/run.sh $(BUILD_DIR) >/dev/null
	@bench/web_frame.sh $(BUILD_DIR)

format:
	@find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
