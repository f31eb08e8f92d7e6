"""``python -m almarind``: the terminal (``almarind.cli``)."""

import sys

from almarind.cli import main

if __name__ == "__main__":
    sys.exit(main())
