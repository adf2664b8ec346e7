"""The library's status codes by name: one ``IntEnum`` per routine that reports a status,
bound from the constants of the public header (``ZARNU_LL2EN_REJECTED`` is
``status.LL2EN.REJECTED``), and ``CHECK`` for the statuses of the checks that the tool and
this package share (a point whose result is not finite, out of range, out of reach...),
which never share a value with a routine's code. ``IGRF14`` holds the statuses of the
IGRF-14 model.

A point's status in a result array is its routine's code or a ``CHECK`` code; 0 means
the point was computed::

    >>> from zarnutil32 import status
    >>> int(status.LL2EN.REJECTED), status.text("LL2EN", 1)[:8]
    (1, 'rejected')

``text(routine, value)`` gives the words of a status (those the tool prints),
``words(routine)`` all of a routine's as a dict.
"""

import enum

from . import _core


def _enums():
    out = {}
    for routine, argument, codes, other in _core.status_tables():
        e = enum.IntEnum(routine, [(name, value) for name, value, _ in codes], module=__name__)
        lines = [f"{routine}'s {argument}:"] + [f"  {name} = {value}: {text}" for name, value, text in codes]
        lines.append(f"  any other value: {other}")
        e.__doc__ = "\n".join(lines)
        out[routine] = e
    return out


_ENUMS = _enums()
globals().update(_ENUMS)

__all__ = [*_ENUMS, "text", "words"]


def text(routine, value):
    """The words of ``value`` as ``routine`` reports it (for a point's status, the
    routine's code or a ``CHECK`` code)."""
    return _core.status_text(str(routine), int(value))


def words(routine, rejections=False):
    """{value: words} for every status ``routine`` names; ``rejections=True`` leaves out
    the value 0 (for adding the checks' statuses to a routine's)."""
    return {int(m): text(routine, m) for m in _ENUMS[routine] if not (rejections and int(m) == 0)}
