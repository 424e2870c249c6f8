"""The cost of tarnek.fit on a DataFrame of generated data sets beside the
command's in-process batch on the same data sets and threads (the read
data sets analysed by the same parallel batch, nothing formatted).

    PYTHONPATH=build/python /usr/bin/python3 bench/python/fit_frame.py [DATA_SETS] [THREADS] [--no-intervals]
"""

import sys
import time

import numpy
import pandas
import tarnek
from tarnek import _frames, _tarnek


def generated(data_sets, seed=20261231):
    random = numpy.random.RandomState(seed)
    concs = numpy.array([0.0, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5])
    samples, conc, rate, kind = [], [], [], []
    for i in range(data_sets):
        a, b, k = random.uniform(0.5, 2.0), random.uniform(0.05, 0.4), random.uniform(0.01, 0.2)
        f = b * concs / (k + concs)
        for series, mean, noise in ((12, a - f, 0.01), (13, f, 0.002)):
            for _ in range(2):
                samples += [f"s{i}"] * len(concs)
                conc += list(concs)
                rate += list(mean + random.normal(0, noise, len(concs)))
                kind += [series] * len(concs)
    return pandas.DataFrame({"sample": samples, "conc": conc, "rate": rate, "type": kind})


def best_of(runs, work):
    times = []
    for _ in range(runs):
        started = time.perf_counter()
        work()
        times.append(time.perf_counter() - started)
    return min(times)


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    data_sets = int(arguments[0]) if arguments else 10000
    threads = int(arguments[1]) if len(arguments) > 1 else 2
    intervals = "--no-intervals" not in sys.argv
    frame = generated(data_sets)
    batch = _frames.read_input(frame, [], False, None)
    request = _tarnek.request(
        level=0.95, intervals=intervals, bootstrap=0, seed=1, threads=threads, start=None, share=None,
        pairwise=False, compare=None, family_values=[], data_sets=len(batch.names),
    )
    runs = 3
    batch_only = best_of(runs, lambda: _tarnek.fit(batch, request))
    module = best_of(runs, lambda: tarnek.fit(frame, threads=threads, intervals=intervals))
    print(f"{data_sets} data sets, {threads} threads, intervals {intervals}: "
          f"tarnek.fit {module:.3f} s, the batch alone {batch_only:.3f} s, ratio {module / batch_only:.3f}")


if __name__ == "__main__":
    main()
