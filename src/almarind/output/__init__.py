"""What the terminal writes: the day's page and month tables as text, JSON, CSV, ICS and HTML.

Every writer reads the typed results (``Day``, ``Event``) and nothing else; ``text`` returns
``str``, ``ics.calendar`` returns ``bytes``.
"""
