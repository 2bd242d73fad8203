# kelvane: the everyday commands.  Each installs what is missing first.
#   make run [FILE=diagram.tim]   build (release) and start kelvane
#   make test                     build (debug, sanitizers) and run every test
#   make bench                    build (release) and run the benchmarks
JOBS ?= $(shell nproc)
FILE ?= $(firstword $(wildcard data/examples/*.tim))

.PHONY: deps run build-release build-dev test bench fuzz clean

deps:
	@bash scripts/deps.sh

build-release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-dev: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

run: build-release
	./build/release/bin/kelvane $(FILE)

test: build-dev
	ctest --preset dev -j $(JOBS) --timeout 600

bench: build-release
	@for b in build/release/bin/bench_*; do echo "== $$b"; "$$b" --benchmark_min_time=0.2 || exit 1; done

clean:
	rm -rf build
