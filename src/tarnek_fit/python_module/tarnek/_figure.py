"""A figure of one data set: the SVG text tarnek-fit --plots writes."""


class Figure:
    """The SVG document of a figure; Jupyter shows it inline."""

    def __init__(self, svg):
        self.svg = svg

    def _repr_svg_(self):
        return self.svg

    def save(self, path):
        """Writes the SVG document to `path` (UTF-8, as tarnek-fit writes it)."""
        with open(path, "w", encoding="utf-8", newline="") as file:
            file.write(self.svg)

    def __repr__(self):
        return f"<tarnek.Figure: {len(self.svg)} characters of SVG>"
