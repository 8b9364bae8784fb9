// The application mark: a gold coin that is also a clock face, on a rounded green tile.
// `markSvg(size)` answers the SVG for one pixel size; 32 px and below use a simpler form with
// a fuller tile and bolder strokes so that it stays legible.

// Three quarters of a ring round the coin, ending in a dot: the day's pay filling up.
function arc(cx, cy, R) {
  const end = Math.PI; // clockwise from twelve o'clock round to nine
  const x = cx + Math.cos(end) * R;
  const y = cy + Math.sin(end) * R;
  return `<circle cx="${cx}" cy="${cy}" r="${R}" fill="none" stroke="#ffffff" stroke-opacity="0.22" stroke-width="30"/>
<path d="M${cx} ${cy - R} A${R} ${R} 0 1 1 ${x.toFixed(1)} ${y.toFixed(1)}" fill="none" stroke="#ffffff" stroke-width="30" stroke-linecap="round"/>`;
}

// The yuan sign, drawn with strokes, scaled with the coin.
function yenPath(cx, cy, k) {
  const p = (x, y) => `${(cx + x * k).toFixed(1)} ${(cy + y * k).toFixed(1)}`;
  return `M${p(-112, -150)} L${p(0, -6)} L${p(112, -150)} M${p(0, -6)} L${p(0, 168)} M${p(-100, 30)} L${p(100, 30)} M${p(-100, 100)} L${p(100, 100)}`;
}

// A highlight along the coin's upper left edge.
function shine(cx, cy, R) {
  const at = (deg) => {
    const a = (deg * Math.PI) / 180;
    return `${(cx + Math.cos(a) * R).toFixed(1)} ${(cy + Math.sin(a) * R).toFixed(1)}`;
  };
  return `<path d="M${at(200)} A${R} ${R} 0 0 1 ${at(250)}" fill="none" stroke="#ffffff" stroke-width="24" stroke-linecap="round" opacity="0.75"/>`;
}

export function markSvg(size) {
  const small = size <= 32;
  const inset = small ? 16 : 92;
  const radius = small ? 200 : 196;
  const tile = 1024 - 2 * inset;
  const cx = 512;
  const cy = small ? 512 : 526;
  const r = small ? 350 : 262;
  const yen = small ? 84 : 58;
  const ticks = [];
  if (!small) {
    for (let i = 0; i < 12; i++) {
      const a = (i * Math.PI) / 6;
      const r1 = r - 40;
      const r2 = r - (i % 3 === 0 ? 76 : 60);
      ticks.push(
        `M${(cx + Math.sin(a) * r1).toFixed(1)} ${(cy - Math.cos(a) * r1).toFixed(1)} L${(cx + Math.sin(a) * r2).toFixed(1)} ${(cy - Math.cos(a) * r2).toFixed(1)}`,
      );
    }
  }
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 1024 1024">
<defs>
  <linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#3ccf9c"/>
    <stop offset="1" stop-color="#159277"/>
  </linearGradient>
  <linearGradient id="coin" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="#ffe27a"/>
    <stop offset="1" stop-color="#ffbf2e"/>
  </linearGradient>
</defs>
<rect x="${inset}" y="${inset}" width="${tile}" height="${tile}" rx="${radius}" fill="url(#bg)"/>
${small ? '' : arc(cx, cy, r + 62)}
<circle cx="${cx}" cy="${cy + (small ? 14 : 22)}" r="${r}" fill="#d98a12"/>
<circle cx="${cx}" cy="${cy}" r="${r}" fill="url(#coin)" stroke="#c97d0c" stroke-width="${small ? 36 : 22}"/>
${small ? '' : `<circle cx="${cx}" cy="${cy}" r="${r - 30}" fill="none" stroke="#f3a91f" stroke-width="10"/>`}
${ticks.length ? `<path d="${ticks.join(' ')}" stroke="#c97d0c" stroke-width="22" stroke-linecap="round"/>` : ''}
<path d="${yenPath(cx, cy, r / 292)}" fill="none" stroke="#9a5a00" stroke-width="${yen}" stroke-linecap="round" stroke-linejoin="round"/>
${small ? '' : shine(cx, cy, r - 52)}
</svg>`;
}
