# The two set-up commands: `make run` builds the program and starts the
# dialogue on this terminal; `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all program build run test test-whole-range package bench clean windows windows-test

all: build

# The program alone: all that `make run` needs is cmake and a C++20 compiler.
program:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DHLADINY_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target hladiny

run: program
	./$(BUILD)/hladiny

# Everything, the tests among them.
build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DHLADINY_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# Every test but the whole-range scan, which has a target of its own.
test: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) -LE whole-range

test-whole-range: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -L whole-range

# A Debian package (build/hladiny_*.deb), checked with lintian, pedantic
# included (a first package that closes no bug report aside), and against
# the built binary; and, when the Windows build is there, a zip of the .exe.
package: build
	cd $(BUILD) && rm -f hladiny_*.deb && cpack -G DEB
	lintian --pedantic -I --fail-on error,warning,info,pedantic \
	  --suppress-tags initial-upload-closes-no-bugs $(BUILD)/hladiny_*.deb
	bash tests/package_same_bytes.sh $(BUILD)/hladiny_*.deb $(BUILD)/hladiny
	if [ -f build-windows/hladiny.exe ]; then cmake --build build-windows -j $(JOBS) && cd build-windows && cpack -G ZIP; fi

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DHLADINY_BENCH=ON -DHLADINY_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/hladiny_bench
	./build-bench/bench/hladiny_terminal_bench

clean:
	rm -rf $(BUILD) build-bench build-asan build-fuzz build-debug build-tsan build-windows

# Windows: a cross build with MinGW-w64, its tests run under Wine.
windows:
	cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DHLADINY_WHOLE_RANGE_TEST=OFF
	cmake --build build-windows -j $(JOBS)

# The wineserver is stopped after the tests, which leave it running a few
# seconds otherwise.
windows-test: windows build
	ctest --test-dir build-windows --output-on-failure --no-tests=error -j $(JOBS); status=$$?; \
	  WINEPREFIX=$(CURDIR)/build-windows/wineprefix wineserver -k 2>/dev/null; \
	  test $$status -eq 0 && bash tests/windows_same_bytes.sh build/hladiny build-windows/hladiny.exe
