"""Writing build outputs so that an unchanged output keeps its time stamp (and the build does not
redo what depends on it)."""

import os


def write_if_changed(path, data):
    """Writes data (bytes) to path unless the file already holds exactly that."""
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
