/*
 * Holds the report's CSS as string literals, without style tags, so the caller puts the text
 * inside a style element. The main sheet has screen rules first and print overrides after them,
 * and a separate rule serves the pairwise tables.
 */
#include "tarnek_fit/html/report_style.hpp"

namespace tarnek {

// The print block must stay last: its body and h2 rules are no more specific than the screen ones,
// so they win only by order. Wide tables scroll on screen, but paper cannot scroll, so there the
// wrapper's overflow is visible. The 252pt figures fit two abreast: A4 less its side margins is
// 186mm, about 527pt, and two figures with the 1.2rem gap take about 518pt at a 16px root size.
std::string_view report_style() {
    // System fonts only: the report is read where it was written, often
    // without a network. Printed, each data set starts a page, and neither
    // a row nor a figure is cut in two.
    return R"css(
:root { color-scheme: light; }
body { font-family: system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif;
  color: #1a1a1a; background: #ffffff; margin: 0 auto; padding: 1.5rem 2rem 3rem; max-width: 72rem;
  line-height: 1.4; font-size: 15px; }
h1 { font-size: 1.6rem; margin: 0 0 0.2rem; }
h2 { font-size: 1.3rem; margin: 2.2rem 0 0.3rem; padding-top: 0.6rem; border-top: 2px solid #0072B2; }
h2, ul.failed li { overflow-wrap: anywhere; }
h3 { font-size: 1.05rem; margin: 1.2rem 0 0.4rem; }
p.version, p.counts { color: #555555; margin: 0 0 0.8rem; }
.table-wrap { overflow-x: auto; }
table { border-collapse: collapse; margin: 0.3rem 0 1rem; font-variant-numeric: tabular-nums; }
th, td { padding: 0.22rem 0.6rem; text-align: left; vertical-align: top; border-bottom: 1px solid #dddddd; }
th { background: #eef3f8; border-bottom: 1px solid #9ab; font-weight: 600; }
td.num { text-align: right; white-space: nowrap; }
tbody tr:nth-child(even) { background: #f8f8f8; }
table.summary { font-size: 0.92em; }
table.summary td.num { white-space: normal; }
table.summary td:first-child { overflow-wrap: anywhere; min-width: 8em; }
a.note { text-decoration: none; font-weight: 700; margin-left: 0.15em; }
table.models td:first-child { white-space: nowrap; }
.interval { display: block; font-size: 0.82em; color: #555555; white-space: nowrap; }
tr.failed td { background: #fbe9e4; }
tr.warned td { background: #fdf6e0; }
.mark-failed { color: #b03a00; font-weight: 700; }
.mark-warned { color: #8a6200; font-weight: 700; }
.mark-ok { color: #00704f; }
.error { color: #b03a00; font-weight: 600; }
ul.warnings li { margin: 0.15rem 0; }
.figures { display: flex; flex-wrap: wrap; gap: 1.2rem; align-items: flex-start; margin: 0.6rem 0 0.8rem; }
figure { margin: 0; }
figure svg { display: block; width: 26rem; max-width: 100%; height: auto; }
figcaption { font-size: 0.85em; color: #555555; margin-top: 0.3rem; max-width: 26rem; }
a { color: #0072B2; }
@page { size: A4; margin: 14mm 12mm 16mm; }
@media print {
  body { font-size: 9pt; max-width: none; padding: 0; }
  h2 { margin-top: 0; border-top: none; }
  section.data-set { break-before: page; }
  h2, h3 { break-after: avoid; }
  tr, figure, .interval { break-inside: avoid; }
  thead { display: table-header-group; }
  table.summary { font-size: 7.5pt; }
  table.summary .interval { white-space: normal; }
  table.summary th, table.summary td { padding: 0.12rem 0.25rem; }
  .table-wrap { overflow: visible; }
  figure svg { width: 252pt; }
  figcaption { max-width: 252pt; }
  a { color: inherit; text-decoration: none; }
  tbody tr:nth-child(even) { background: none; }
}
)css";
}

// The selector -n+2 matches the first and second cells of a row. The minimum width is needed
// because overflow-wrap: anywhere lets a column shrink to a single letter's width.
std::string_view comparisons_style() {
    return "table.pairwise td:nth-child(-n+2) { overflow-wrap: anywhere; min-width: 6em; }\n";
}

}  // namespace tarnek
