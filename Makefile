# The two commands of the README:
#   make run   installs what is missing, builds and starts Quillmark
#   make test  installs what is missing, builds and runs every test
#   make package  builds the Debian package build/quillmark_<version>_amd64.deb (see below)
#   make windows and make test-windows: the Windows release and its tests (at the end)
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps test-deps bench fuzz clean

deps:
	scripts/install-deps.sh build

test-deps:
	scripts/install-deps.sh test

# The build folders and their settings are the presets of CMakePresets.json (release: build/).
build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# Only the program and its modules (sound output, and print support through quillmark_io): the
# tests, benchmarks and fuzzers are built by make test.
run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target quillmark quillmark_wave_output
	build/app/quillmark

test: test-deps
	JOBS=$(JOBS) scripts/run-tests.sh

bench: build test-deps
	scripts/run-benchmarks.sh build

# Each fuzzer for FUZZ_SECONDS (default 600) from a seed of libFuzzer's choosing.
FUZZ_SECONDS ?= 600
fuzz: test-deps
	FUZZ_SEED=0 JOBS=$(JOBS) scripts/run-fuzzers.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-*

# ---- The Debian package (Linux; cmake/Packaging.cmake) ---------------------------------------
# Built for /usr, the prefix the installed program looks for its module and documents under.
.PHONY: package package-deps
package-deps:
	scripts/install-deps.sh package

package: package-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games
	cmake --build $(BUILD) -j $(JOBS) --target package

# Windows, cross-built here with MinGW-w64 and tested under Wine (scripts/windows.sh); the Linux
# commands above need none of it:
#   make windows       writes dist/quillmark-<version>-windows-x64.zip
#   make test-windows  builds the Windows test programs and runs them, and the program, under Wine
.PHONY: windows test-windows

windows:
	JOBS=$(JOBS) scripts/windows.sh release

test-windows:
	JOBS=$(JOBS) scripts/windows.sh test
