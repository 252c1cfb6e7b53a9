# The front door: `make play` to play, `make test` to run the tests.
# Build folders live under build/ (ignored by git), one per configuration.

JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
BUILD_DIR  ?= build/release
SAN_DIR    ?= build/sanitize
CMAKE_ARGS ?=
PLAY_ARGS  ?=
PREFIX     ?= /usr/local

.PHONY: all deps configure build play test sanitize bench format install clean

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

format:
	@find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
