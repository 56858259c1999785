# The two set-up commands: `make run` builds the program and starts the
# dialogue on this terminal; `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all build run test test-whole-range bench clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/hladiny

# Every test but the whole-range scan, which has a target of its own.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE whole-range

test-whole-range: build
	ctest --test-dir $(BUILD) --output-on-failure -L whole-range

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DHLADINY_BENCH=ON -DHLADINY_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/hladiny_bench
	./build-bench/bench/hladiny_terminal_bench

clean:
	rm -rf $(BUILD) build-bench build-asan build-fuzz build-debug
