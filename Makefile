# kelvane: the everyday commands.  Each installs what is missing first.
#   make run [FILE=diagram.tim]   build (release) and start kelvane
#   make test                     build (debug, sanitizers) and run every test
#   make bench                    build (release) and run the benchmarks
#   make fuzz [FUZZ_TIME=300]     build the libFuzzer targets (clang) and fuzz the
#                                 native reader for FUZZ_TIME seconds; not part of CI
JOBS ?= $(shell nproc)
FILE ?= $(firstword $(wildcard data/examples/*.tim))
FUZZ_TIME ?= 300
FUZZ_MAX_LEN ?= 65536
FUZZ_DIR := build/fuzz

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
	python3 scripts/check_layering.py
	ctest --preset dev -j $(JOBS) --timeout 600

bench: build-release
	@for b in build/release/bin/bench_*; do echo "== $$b"; "$$b" --benchmark_min_time=0.2 || exit 1; done

# The seeds (fuzz/corpus) are copied into the working corpus, which keeps
# what earlier runs found; inputs that crash, leak or time out land in
# build/fuzz/artifacts.  KV_FUZZ_ROUNDTRIP=1 in the environment also stops
# on a diagram that is not written the same after being read back.
fuzz:
	@bash scripts/deps.sh fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target native_reader_fuzz
	mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/artifacts $(FUZZ_DIR)/home
	cp fuzz/corpus/* $(FUZZ_DIR)/corpus/
	KELVANE_HOME=$(CURDIR)/$(FUZZ_DIR)/home \
	ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(FUZZ_DIR)/bin/native_reader_fuzz -max_total_time=$(FUZZ_TIME) -max_len=$(FUZZ_MAX_LEN) \
	    -timeout=10 -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/artifacts/ $(FUZZ_DIR)/corpus

clean:
	rm -rf build
