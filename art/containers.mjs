// Icon containers written directly from PNG images: Apple's .icns and Windows' .ico.
// Both formats may hold PNG data as it is, so each entry is one of the rendered PNG files.

function u32be(v) {
  const b = Buffer.alloc(4);
  b.writeUInt32BE(v);
  return b;
}

// .icns: "icns", total length, then entries of a four-letter type, entry length and PNG bytes.
// `png` maps a pixel size to the PNG of that size.
export function icns(png) {
  const entries = [
    ['icp4', 16],
    ['icp5', 32],
    ['ic11', 32], // 16@2x
    ['ic12', 64], // 32@2x
    ['ic07', 128],
    ['ic13', 256], // 128@2x
    ['ic08', 256],
    ['ic14', 512], // 256@2x
    ['ic09', 512],
    ['ic10', 1024], // 512@2x
  ];
  const parts = [];
  for (const [type, size] of entries) {
    const data = png[size];
    if (!data) throw new Error(`icns: no ${size} px image`);
    parts.push(Buffer.from(type, 'ascii'), u32be(8 + data.length), data);
  }
  const body = Buffer.concat(parts);
  return Buffer.concat([Buffer.from('icns', 'ascii'), u32be(8 + body.length), body]);
}

// .ico: a header, one 16-byte directory entry per image, then the PNG images.
export function ico(png, sizes) {
  const head = Buffer.alloc(6);
  head.writeUInt16LE(0, 0);
  head.writeUInt16LE(1, 2); // icon
  head.writeUInt16LE(sizes.length, 4);
  const dir = Buffer.alloc(16 * sizes.length);
  let offset = 6 + dir.length;
  sizes.forEach((size, i) => {
    const data = png[size];
    if (!data) throw new Error(`ico: no ${size} px image`);
    const e = i * 16;
    dir.writeUInt8(size >= 256 ? 0 : size, e);
    dir.writeUInt8(size >= 256 ? 0 : size, e + 1);
    dir.writeUInt8(0, e + 2); // no palette
    dir.writeUInt8(0, e + 3);
    dir.writeUInt16LE(1, e + 4); // planes
    dir.writeUInt16LE(32, e + 6); // bits per pixel
    dir.writeUInt32LE(data.length, e + 8);
    dir.writeUInt32LE(offset, e + 12);
    offset += data.length;
  });
  return Buffer.concat([head, dir, ...sizes.map((s) => png[s])]);
}
