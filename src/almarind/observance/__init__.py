"""The observance layer: the catalogue of observances and the events a year's observances are."""
