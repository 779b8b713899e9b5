# make run   installs what is missing, builds both deliverables and starts the test application
# make test  installs what is missing, builds every preset and runs every test label
# make build builds every preset; make bench runs the benchmarks; make limits runs
# the calls at the largest 32-bit lengths with real 2 GiB buffers (several GiB of memory)
PRESETS := native native-asan win32 win64
JOBS ?= $(shell nproc)

.PHONY: deps build test run bench limits clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@for p in $(PRESETS); do \
	  echo "== build $$p"; \
	  cmake --preset $$p >/dev/null && cmake --build --preset $$p -j$(JOBS) || exit 1; \
	done

test: build
	@bash scripts/run-tests.sh

run: deps
	@for p in win32 win64; do \
	  cmake --preset $$p >/dev/null && cmake --build --preset $$p -j$(JOBS) || exit 1; \
	done
	@bash scripts/run-app.sh

bench: deps
	@cmake --preset native >/dev/null && cmake --build --preset native -j$(JOBS) --target velnor_bench
	@build/native/bench/velnor_bench

limits: deps
	@cmake --preset native >/dev/null && cmake --build --preset native -j$(JOBS) --target limit_tests
	@build/native/tests/limit_tests

clean:
	rm -rf build
