# SPDX-License-Identifier: MIT
"""Fixtures of the real-input scenarios: `window` is the real program on its own display with the
stand-in Data Analysis, on a copy of the demo set.  Every scenario has a time limit
(SORVANE_REALINPUT_SCENARIO_SECONDS, default 150) and fails if the window ended meanwhile."""
import os
import signal
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
import rig  # noqa: E402

LIMIT = int(os.environ.get("SORVANE_REALINPUT_SCENARIO_SECONDS", "150"))


@pytest.fixture(autouse=True)
def time_limit():
    def expired(signum, frame):
        raise rig.RigError("the scenario ran longer than %d s" % LIMIT)
    old = signal.signal(signal.SIGALRM, expired)
    signal.alarm(LIMIT)
    yield
    signal.alarm(0)
    signal.signal(signal.SIGALRM, old)


@pytest.fixture
def rig_options():
    """Overridden by a scenario module (or parametrised) to change how the window starts."""
    return {}


@pytest.fixture
def window(rig_options):
    r = rig.Rig(**rig_options)
    with r:
        yield r
        r.check_alive()
