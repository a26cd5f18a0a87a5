# Makes an archive with Python's zipfile: zip_make.py stored|deflated OUT FILE...
# Entries are named after the files' base names.
import os
import sys
import zipfile

method = zipfile.ZIP_STORED if sys.argv[1] == "stored" else zipfile.ZIP_DEFLATED
with zipfile.ZipFile(sys.argv[2], "w", compression=method) as archive:
    for path in sys.argv[3:]:
        archive.write(path, os.path.basename(path))
