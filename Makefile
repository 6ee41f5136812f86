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
