# kelvane: the everyday commands.  Each installs what is missing first.
#   make run [FILE=diagram.tim]   build (release) and start kelvane
#   make test                     build (debug, sanitizers) and run every test
#   make bench                    build (release) and run the benchmarks
#   make fuzz [FUZZ_TIME=300] [FUZZ_TARGET=native_reader_fuzz]
#                                 build every libFuzzer target (clang) and fuzz one
#                                 (the native reader unless FUZZ_TARGET names another,
#                                 e.g. psscan_fuzz) for FUZZ_TIME seconds; not part of CI
#                                 (one target per fuzz/*_fuzz.cpp; the text importers
#                                 are four: textimport, listimport, otherimport and
#                                 tvector; make test replays every seed corpus once
#                                 through the same entries)
JOBS ?= $(shell nproc)
FILE ?= $(firstword $(wildcard data/examples/*.tim))
FUZZ_TIME ?= 300
FUZZ_MAX_LEN ?= 65536
FUZZ_DIR := build/fuzz
FUZZ_TARGET ?= native_reader_fuzz
# AddressSanitizer records a stack with every allocation and free; the
# readers allocate thousands of blocks per input, and 30 frames a block
# (the default) cost 5-10 % of the run.  Eight frames still reach past the
# program's operator new and the standard library's own frames to the
# function that asked and its callers.  Leak detection and the sanitizers
# stay as they are.  For the full stacks of a finding, run its artifact
# again with ASAN_OPTIONS=malloc_context_size=30.
FUZZ_ASAN_OPTIONS ?= detect_leaks=1:malloc_context_size=8
# Seeds and working corpus: fuzz/corpus for the native reader, else
# fuzz/corpus_<name> (the target's name less "_fuzz").
FUZZ_SEEDS := $(if $(filter native_reader_fuzz,$(FUZZ_TARGET)),fuzz/corpus,fuzz/corpus_$(FUZZ_TARGET:_fuzz=))
FUZZ_CORPUS := $(if $(filter native_reader_fuzz,$(FUZZ_TARGET)),$(FUZZ_DIR)/corpus,$(FUZZ_DIR)/corpus_$(FUZZ_TARGET:_fuzz=))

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
	cmake --build --preset fuzz -j $(JOBS) --target kv_fuzzers
	mkdir -p $(FUZZ_CORPUS) $(FUZZ_DIR)/artifacts $(FUZZ_DIR)/home
	cp $(FUZZ_SEEDS)/* $(FUZZ_CORPUS)/
	KELVANE_HOME=$(CURDIR)/$(FUZZ_DIR)/home \
	ASAN_OPTIONS=$(FUZZ_ASAN_OPTIONS) ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-19/bin/llvm-symbolizer \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(FUZZ_DIR)/bin/$(FUZZ_TARGET) -max_total_time=$(FUZZ_TIME) -max_len=$(FUZZ_MAX_LEN) \
	    -timeout=10 -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/artifacts/ $(FUZZ_CORPUS)

clean:
	rm -rf build
