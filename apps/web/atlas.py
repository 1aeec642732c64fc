"""A sprite sheet of several PNG pictures, for the web page: one download and one decoded
image in place of many. Each picture sits in a cell of its own, with its edge pixels repeated
PAD pixels outwards, so drawing a scaled picture never blends in its neighbour's pixels.
Only what the standard library has: PNGs of 8-bit RGBA, not interlaced (what tools/ writes).
"""
import struct
import zlib

PAD = 2
SIGNATURE = b"\x89PNG\r\n\x1a\n"


def decode_png(path):
    """(width, height, rows): rows a list of bytearrays of width * 4 bytes (RGBA)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != SIGNATURE:
        raise ValueError(f"{path}: not a PNG")
    at, idat, head = 8, [], None
    while at + 8 <= len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        at += 12 + size
    if head is None:
        raise ValueError(f"{path}: no header")
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or colour != 6 or interlace != 0:
        raise ValueError(f"{path}: not 8-bit RGBA without interlacing")
    raw = zlib.decompress(b"".join(idat))
    stride = width * 4
    if len(raw) < height * (stride + 1):
        raise ValueError(f"{path}: cut short")
    rows, prior = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(4, stride):
                row[i] = (row[i] + row[i - 4]) & 255
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + prior[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = row[i - 4] if i >= 4 else 0
                row[i] = (row[i] + ((left + prior[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = row[i - 4] if i >= 4 else 0
                b = prior[i]
                c = prior[i - 4] if i >= 4 else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise ValueError(f"{path}: unknown row filter {kind}")
        rows.append(row)
        prior = row
    return width, height, rows


def encode_png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + \
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    return SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def layout(sizes, width=1024):
    """Shelf packing, tallest first: {name: (x, y)} of each picture's top-left corner in the
    sheet, and the sheet's (width, height). `sizes` is {name: (w, h)}."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    width = max([width] + [w + 2 * PAD for w, _ in sizes.values()])
    places, x, y, shelf = {}, 0, 0, 0
    for name in order:
        w, h = sizes[name]
        if x + w + 2 * PAD > width:
            x, y, shelf = 0, y + shelf, 0
        places[name] = (x + PAD, y + PAD)
        x += w + 2 * PAD
        shelf = max(shelf, h + 2 * PAD)
    return places, (width, y + shelf)


def build(pictures, places, size):
    """The sheet's PNG bytes: `pictures` is {name: path}, `places` and `size` from layout()."""
    sheet_w, sheet_h = size
    sheet = [bytearray(sheet_w * 4) for _ in range(sheet_h)]
    for name, path in pictures.items():
        w, h, rows = decode_png(path)
        x, y = places[name]
        for dy in range(-PAD, h + PAD):
            src = rows[min(max(dy, 0), h - 1)]
            line = src[:4] * PAD + src + src[-4:] * PAD
            sheet[y + dy][(x - PAD) * 4:(x + w + PAD) * 4] = line
    return encode_png(sheet_w, sheet_h, sheet)
