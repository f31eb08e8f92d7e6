"""Bulk tables: the almanac as Arrow columns over places and years, on threads or on Dask."""
