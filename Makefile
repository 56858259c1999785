# The two set-up commands: `make run` builds the program and starts the
# dialogue on this terminal; `make test` builds and runs every test. Each
# command builds only what it runs, and first installs the Debian packages
# it needs that are missing (tools/packages.txt, tools/need-packages;
# HLADINY_NO_INSTALL=1 only names them). docs/BUILDING.md.
BUILD ?= build
JOBS ?= $(shell nproc)

COMMANDS := run test test-whole-range package windows windows-test bench test-sanitizers test-threads fuzz
.PHONY: all $(COMMANDS) clean

# The packages of the commands asked for, before any recipe runs (`make`
# alone builds what `make run` builds). Where they cannot be installed,
# make stops here with the one line that says how (status 2).
NEEDED_BY := $(filter $(COMMANDS),$(patsubst all,run,$(or $(MAKECMDGOALS),all)))
ifneq ($(NEEDED_BY),)
  MISSING := $(shell bash tools/need-packages $(NEEDED_BY))
  ifneq ($(MISSING),)
    $(error $(MISSING))
  endif
endif

# Release builds in $(BUILD): the program alone, or with the tests (the
# whole-range test only where it runs).
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

all:
	$(CONFIGURE) -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS) --target hladiny

run: all
	./$(BUILD)/hladiny

test:
	$(CONFIGURE) -DBUILD_TESTING=ON -DHLADINY_WHOLE_RANGE_TEST=OFF
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) -LE whole-range

test-whole-range:
	$(CONFIGURE) -DBUILD_TESTING=ON -DHLADINY_WHOLE_RANGE_TEST=ON
	cmake --build $(BUILD) -j $(JOBS) --target whole_range_test
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -L whole-range

# A Debian package (build/hladiny_*.deb) of the program and its documents,
# checked with lintian, pedantic included (a first package that closes no
# bug report aside), and against the built binary; and, when the Windows
# build is there, a zip of the .exe.
package:
	$(CONFIGURE) -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && rm -f hladiny_*.deb && cpack -G DEB
	lintian --pedantic -I --fail-on error,warning,info,pedantic \
	  --suppress-tags initial-upload-closes-no-bugs $(BUILD)/hladiny_*.deb
	bash tests/package_same_bytes.sh $(BUILD)/hladiny_*.deb $(BUILD)/hladiny
	if [ -f build-windows/hladiny.exe ]; then cmake --build build-windows -j $(JOBS) && cd build-windows && cpack -G ZIP; fi

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DHLADINY_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/hladiny_bench
	./build-bench/bench/hladiny_terminal_bench

# Every test but the whole range under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the debug checks.
test-sanitizers:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHLADINY_SANITIZE=ON \
	  -DHLADINY_WHOLE_RANGE_TEST=OFF -DHLADINY_WERROR=ON
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure --no-tests=error -j $(JOBS) -LE whole-range

# The threaded scan's tests under ThreadSanitizer.
test-threads:
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHLADINY_SANITIZE_THREAD=ON \
	  -DHLADINY_WHOLE_RANGE_TEST=OFF -DHLADINY_WERROR=ON
	cmake --build build-tsan -j $(JOBS) --target fast_scan_test dialogue_test
	ctest --test-dir build-tsan --output-on-failure --no-tests=error -j $(JOBS) -R FastThreaded

# The number reader and the dialogue under libFuzzer for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz:
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBUILD_TESTING=OFF -DHLADINY_FUZZ=ON -DHLADINY_WERROR=ON
	cmake --build build-fuzz -j $(JOBS)
	mkdir -p build-fuzz/new-corpus
	./build-fuzz/fuzz/hladiny_fuzz build-fuzz/new-corpus fuzz/corpus \
	  -max_total_time=$(FUZZ_SECONDS) -max_len=512 -timeout=10 -print_final_stats=1

clean:
	rm -rf $(BUILD) build-bench build-asan build-fuzz build-debug build-tsan build-windows

# Windows: a cross build with MinGW-w64 (the .exe and its texts), and its
# tests run under Wine, then its output against the Linux program's.
WINDOWS = cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DHLADINY_WHOLE_RANGE_TEST=OFF

windows:
	$(WINDOWS) -DBUILD_TESTING=OFF
	cmake --build build-windows -j $(JOBS)

# The wineserver is stopped after the tests, which leave it running a few
# seconds otherwise.
windows-test: all
	$(WINDOWS) -DBUILD_TESTING=ON
	cmake --build build-windows -j $(JOBS)
	ctest --test-dir build-windows --output-on-failure --no-tests=error -j $(JOBS); status=$$?; \
	  WINEPREFIX=$(CURDIR)/build-windows/wineprefix wineserver -k 2>/dev/null; \
	  test $$status -eq 0 && bash tests/windows_same_bytes.sh $(BUILD)/hladiny build-windows/hladiny.exe
