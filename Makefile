# The two entry points: `make run` starts the showcase, `make test` builds and runs every test.
# Both install what is missing first (scripts/deps.sh).
JOBS ?= $(shell nproc)

.PHONY: run test deps build

deps:
	@bash scripts/deps.sh

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j$(JOBS)

run: build
	@cd build/bin && ./Velmora

test: build
	@bash scripts/test.sh
