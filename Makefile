# The two commands of the README:
#   make run   installs what is missing, builds and starts Quillmark
#   make test  installs what is missing, builds and runs every test
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps test-deps bench fuzz clean

deps:
	scripts/install-deps.sh build

test-deps:
	scripts/install-deps.sh test

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/quillmark

test: test-deps
	scripts/run-tests.sh

bench: build test-deps
	scripts/run-benchmarks.sh $(BUILD)

fuzz: test-deps
	scripts/run-fuzzers.sh

clean:
	rm -rf $(BUILD) build-*

# Windows, cross-built here with MinGW-w64 and tested under Wine (scripts/windows.sh); the Linux
# commands above need none of it:
#   make windows       writes dist/quillmark-<version>-windows-x64.zip
#   make test-windows  builds the Windows test programs and runs them, and the program, under Wine
.PHONY: windows test-windows

windows:
	JOBS=$(JOBS) scripts/windows.sh release

test-windows:
	JOBS=$(JOBS) scripts/windows.sh test
