# The two commands of the README:
#   make run   installs what is missing, builds and starts Quillmark
#   make test  installs what is missing, builds and runs every test
#   make package  builds the Debian package build/quillmark_<version>_amd64.deb (see below)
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

# Only the program and its sound module: the tests, benchmarks and fuzzers are built by make test.
run: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target quillmark quillmark_wave_output
	$(BUILD)/app/quillmark

test: test-deps
	scripts/run-tests.sh

bench: build test-deps
	scripts/run-benchmarks.sh $(BUILD)

fuzz: test-deps
	scripts/run-fuzzers.sh

clean:
	rm -rf $(BUILD) build-*

# ---- The Debian package (Linux; cmake/Packaging.cmake) ---------------------------------------
# Built for /usr, the prefix the installed program looks for its module and documents under.
.PHONY: package package-deps
package-deps:
	scripts/install-deps.sh package

package: package-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(BUILD) -j $(JOBS) --target package
