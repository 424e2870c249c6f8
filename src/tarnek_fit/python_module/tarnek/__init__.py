"""tarnek: the analysis of tarnek-fit for Python.

    import pandas, tarnek
    fit = tarnek.fit(pandas.read_csv("examples/ch4mm.csv"))
    fit.estimates            # a DataFrame, one row a data set and term
    fit.plot("data:peat-1")  # the figure tarnek-fit --plots draws

Every number is the one tarnek-fit writes in its JSON, to the last bit: the
module runs the command's own reading, analysis and outputs.
"""

from ._figure import Figure
from ._fit import Fit, fit
from ._tarnek import version as __version__

__all__ = ["fit", "Fit", "Figure", "__version__"]
