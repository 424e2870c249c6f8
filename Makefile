# Two commands set everything up on a fresh machine: `make run` and `make test`.
JOBS ?= $(shell nproc)
FUZZ_RUNS ?= 50000

.PHONY: setup setup-build build python r-package r-check run test test-release test-sanitize fuzz-smoke bench clean

# Installs what is missing of everything the tests, fuzz targets and benchmarks need.
setup:
	tools/prerequisites all

# Installs a compiler and CMake when missing: all that tarnek needs.
setup-build:
	tools/prerequisites build

# Builds tarnek, and tarnek-fit when its libraries are installed.
build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARNEK_REQUIRE_ALL=OFF
	cmake --build build -j$(JOBS)

# Builds the Python module into build/python (PYTHONPATH=build/python imports
# tarnek); `cmake --install build` installs it.
python:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARNEK_REQUIRE_ALL=OFF
	cmake --build build --target tarnek_fit_python_module -j$(JOBS)

# Builds the core's static libraries and installs the R package into
# build/r-library (R_LIBS=build/r-library loads it), never into R's own library.
r-package:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARNEK_REQUIRE_ALL=OFF
	cmake --build build --target tarnekfit_r_package -j$(JOBS)

# R CMD check of the package (tools/r_check.sh, also the test tarnek_fit.r_check).
r-check: r-package
	cmake --build build --target tarnek-fit exact_numbers -j$(JOBS)
	tools/r_check.sh build .

# Builds the program and runs it on the example data in examples/.
run: setup-build
	$(MAKE) build
	cd examples && ../build/tarnek

# Every test twice (plain, then under AddressSanitizer and UndefinedBehaviorSanitizer),
# then a short run of every fuzz target.
test: setup
	$(MAKE) test-release test-sanitize fuzz-smoke

test-release:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARNEK_REQUIRE_ALL=ON
	cmake --build build -j$(JOBS)
	cd build && ctest --output-on-failure -j$(JOBS)

test-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEK_SANITIZE=ON -DTARNEK_REQUIRE_ALL=ON
	cmake --build build-sanitize -j$(JOBS)
	cd build-sanitize && ctest --output-on-failure -j$(JOBS)

fuzz-smoke:
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DTARNEK_FUZZ=ON -DTARNEK_TESTS=OFF -DTARNEK_REQUIRE_ALL=ON
	cmake --build build-fuzz --target fuzzers -j$(JOBS)
	set -e; for f in build-fuzz/fuzz/*_fuzz; do \
	  echo "== $$f"; \
	  runs=$(FUZZ_RUNS); case $$f in *_writers_fuzz) runs=$$(( $(FUZZ_RUNS) / 20 ));; esac; \
	  $$f -runs=$$runs -max_len=1024 -seed=1 > $$f.log 2>&1 || { tail -n 40 $$f.log; exit 1; }; \
	  tail -n 1 $$f.log; \
	done

bench: setup
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTARNEK_BENCH=ON -DTARNEK_TESTS=OFF -DTARNEK_REQUIRE_ALL=ON
	cmake --build build-bench -j$(JOBS)
	./build-bench/bench/tarnek_bench
	./build-bench/bench/tarnek_fit_bench

clean:
	rm -rf build build-sanitize build-fuzz build-bench
