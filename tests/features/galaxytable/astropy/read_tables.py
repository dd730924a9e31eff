#!/usr/bin/env python3
# Reads each table named on the command line with astropy, as a person would with Table.read, and
# prints them as one JSON object: for each path its column names and its rows, every value a
# number, a text or null (a masked or NaN value). Run by the table export tests.
import json
import sys
import warnings

import numpy as np
from astropy.table import Table

FORMATS = {".csv": "ascii.csv", ".vot": "votable", ".xml": "votable", ".fits": "fits", ".fit": "fits"}


def plain(value):
    if value is np.ma.masked:
        return None
    if isinstance(value, bytes):
        return value.decode("utf-8")
    if isinstance(value, (np.floating, float)):
        return None if np.isnan(value) else float(value)
    if isinstance(value, (np.integer, int, np.bool_)):
        return float(value)
    return str(value)


tables = {}
with warnings.catch_warnings():
    # Units astropy does not know ("h" for hours of right ascension is one it does) only warn.
    warnings.simplefilter("ignore")
    for path in sys.argv[1:]:
        table = Table.read(path, format=FORMATS[path[path.rfind("."):].lower()])
        tables[path] = {
            "columns": table.colnames,
            "units": [str(table[name].unit) if table[name].unit is not None else "" for name in table.colnames],
            "rows": [[plain(row[name]) for name in table.colnames] for row in table],
        }
json.dump(tables, sys.stdout)
