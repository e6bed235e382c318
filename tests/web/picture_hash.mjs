// The hash the web page reports for a picture, taken from a PNG file the native program wrote: the
// 64-bit FNV-1a hash (as the replays' expected files use it) of the picture as a binary PPM.
import { readFileSync } from 'node:fs';
import { deflateSync, inflateSync } from 'node:zlib';

export function hashBytes(bytes) {
  let h = 1469598103934665603n;  // the offset hashBytes (platform/host/run_files.cpp) starts from
  const prime = 0x100000001b3n, mask = 0xffffffffffffffffn;
  for (const b of bytes) h = ((h ^ BigInt(b)) * prime) & mask;
  return h.toString(16).padStart(16, '0');
}

// The RGB pixels of an 8-bit PNG (palette, grey or RGB), not interlaced, as the program writes them.
export function decodePng(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let width = 0, height = 0, depth = 0, type = 0, palette = null;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = view.getUint32(at), kind = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = view.getUint32(at + 8);
      height = view.getUint32(at + 12);
      depth = body[8];
      type = body[9];
      if (depth !== 8 || body[12] !== 0 || ![0, 2, 3].includes(type)) throw new Error('a PNG this decoder does not read');
    } else if (kind === 'PLTE') palette = body;
    else if (kind === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const channels = type === 2 ? 3 : 1, stride = width * channels;
  const raw = inflateSync(Buffer.concat(data));
  const rows = new Uint8Array(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride), up = y ? rows.subarray((y - 1) * stride, y * stride) : null;
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[x - channels] : 0, b = up ? up[x] : 0, c = up && x >= channels ? up[x - channels] : 0;
      let p = line[x];
      if (filter === 1) p += a;
      else if (filter === 2) p += b;
      else if (filter === 3) p += (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[x] = p & 255;
    }
  }
  const rgb = new Uint8Array(width * height * 3);
  for (let i = 0; i < width * height; ++i)
    for (let k = 0; k < 3; ++k)
      rgb[i * 3 + k] = type === 3 ? palette[rows[i] * 3 + k] : type === 2 ? rows[i * 3 + k] : rows[i];
  return { width, height, rgb };
}

export function pictureHash(pngFile) {
  const { width, height, rgb } = decodePng(readFileSync(pngFile));
  const header = Buffer.from(`P6\n${width} ${height}\n255\n`, 'latin1');
  return hashBytes(Buffer.concat([header, Buffer.from(rgb)]));
}

// A binary PPM (as the page keeps a picture with keepPictures=1) as an RGB PNG, to look at.
export function ppmToPng(ppm) {
  const text = ppm.subarray(0, 20).toString('latin1');
  const [, width, height] = text.match(/^P6\n(\d+) (\d+)\n255\n/).map(Number);
  const rgb = ppm.subarray(ppm.length - width * height * 3);
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const chunk = (kind, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length);
    head.write(kind, 4, 'latin1');
    let c = 0xffffffff;
    for (const b of Buffer.concat([head.subarray(4), body])) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE((c ^ 0xffffffff) >>> 0);
    return Buffer.concat([head, body, tail]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

if (process.argv[1] && process.argv[1].endsWith('picture_hash.mjs'))
  for (const f of process.argv.slice(2)) console.log(pictureHash(f), f);
