# Lists an archive the way Python's zipfile reads it, one entry a line:
# name, size, CRC, MD5 of the contents, flag, made-by, needed, method.
import hashlib
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1]) as archive:
    bad = archive.testzip()
    print("testzip", bad if bad else "ok")
    for info in archive.infolist():
        data = archive.read(info)
        print("\t".join([info.filename, str(info.file_size), "%08x" % info.CRC,
                         hashlib.md5(data).hexdigest(), str(info.flag_bits),
                         str(info.create_version), str(info.extract_version),
                         str(info.compress_type)]))
