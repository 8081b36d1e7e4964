# The two commands of the README: `make play` and `make test`.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps play test tsan tidy bench balance build-release build-asan fuzz install clean

deps:
	@scripts/install-deps

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

play: build-release
	@scripts/play $(ARGS)

test: build-asan
	ctest --preset asan -j $(JOBS)

# The tests that load scenes on a worker thread, under the thread sanitizer.
tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

# The engine against the project's .clang-tidy checks (uses the asan build's compile commands).
tidy: build-asan
	run-clang-tidy -p build/asan -quiet -extra-arg=-Wno-unknown-warning-option -j $(JOBS) '$(CURDIR)/engine/.*\.cpp$$'

# The game killed 1,000 times around its saves, then started on tampered stores (release build).
crash-test: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target gravelin test_app
	GRAVELIN_CRASH_KILLS=$${KILLS:-1000} build/release/tests/test_app --gtest_filter='GameSaves.*'

bench: build-release
	@set -e; for b in build/release/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

# Every level played by both bots with seeds 1..SEEDS; tables kept in build/balance/.
balance: build-release
	@scripts/balance $${SEEDS:-20}

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@set -e; for f in build/fuzz/fuzz/fuzz_*; do n=$$(basename $$f); echo "== $$n"; \
	  mkdir -p build/fuzz-corpus/$$n; dict=; [ -f fuzz/$$n.dict ] && dict=-dict=fuzz/$$n.dict; \
	  $$f -max_total_time=$${FUZZ_SECONDS:-60} $$dict build/fuzz-corpus/$$n fuzz/corpus/$$n assets; done

# Installs the release build under PREFIX: bin/gravelin, share/gravelin/ (assets), a desktop entry
# and an icon.
PREFIX ?= /usr/local
install: build-release
	cmake --install build/release --prefix "$(PREFIX)"

clean:
	rm -rf build
