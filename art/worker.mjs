// The cartoon worker as a parametric vector drawing.
//
// A picture is put together from independent layers: a shared body and head, the trade's outfit,
// headwear and work props, the gender's hair and eyes, and the state's face, pose and props.
// `workerSvg(trade, gender, state)` answers one SVG document of 128 x 128 units.

export const TRADES = ['office', 'catering', 'construction', 'delivery', 'sales', 'transport'];
export const GENDERS = ['男', '女'];
export const STATES = [
  ['01', '精神满满'],
  ['02', '努力工作'],
  ['03', '摸鱼'],
  ['04', '吃饭'],
  ['05', '休息'],
  ['06', '困'],
  ['07', '工作中'],
  ['08', '等下班'],
  ['09', '满身疲惫'],
  ['10', '下班了开心'],
];

// ---------------------------------------------------------------------------------------------
// Palette and drawing helpers

const INK = '#3e2c27'; // outline
const SW = 1.7; // outline width
const SKIN = '#ffdcc2';
const SKIN_SHADE = '#f5bf9f';
const BLUSH = '#ff8c8c';
const WHITE = '#ffffff';
const MOUTH = '#9b3438';
const TONGUE = '#ff7f86';

const n = (v) => (Math.round(v * 100) / 100).toString();

function attrs(o) {
  return Object.entries(o)
    .filter(([, v]) => v !== undefined && v !== null)
    .map(([k, v]) => `${k}="${typeof v === 'number' ? n(v) : v}"`)
    .join(' ');
}

// A filled shape with the cartoon outline.
const shape = (d, fill, extra = {}) =>
  `<path ${attrs({ d, fill, stroke: INK, 'stroke-width': SW, 'stroke-linejoin': 'round', ...extra })}/>`;
// A plain filled shape without outline.
const flat = (d, fill, extra = {}) => `<path ${attrs({ d, fill, ...extra })}/>`;
// A stroked line.
const line = (d, color = INK, width = SW, extra = {}) =>
  `<path ${attrs({ d, fill: 'none', stroke: color, 'stroke-width': width, 'stroke-linecap': 'round', 'stroke-linejoin': 'round', ...extra })}/>`;
const circle = (cx, cy, r, fill, outline = true, extra = {}) =>
  `<circle ${attrs({ cx, cy, r, fill, ...(outline ? { stroke: INK, 'stroke-width': SW } : {}), ...extra })}/>`;
const ellipse = (cx, cy, rx, ry, fill, outline = true, extra = {}) =>
  `<ellipse ${attrs({ cx, cy, rx, ry, fill, ...(outline ? { stroke: INK, 'stroke-width': SW } : {}), ...extra })}/>`;
const rect = (x, y, w, h, rx, fill, outline = true, extra = {}) =>
  `<rect ${attrs({ x, y, width: w, height: h, rx, fill, ...(outline ? { stroke: INK, 'stroke-width': SW } : {}), ...extra })}/>`;
const group = (transform, ...parts) => `<g transform="${transform}">${parts.join('')}</g>`;

// Mirror an x coordinate around the figure's centre line.
const mx = (x) => 128 - x;

// A four-pointed sparkle.
function sparkle(x, y, r, fill = '#ffd84a') {
  const k = r * 0.28;
  return shape(
    `M${n(x)} ${n(y - r)} Q${n(x + k)} ${n(y - k)} ${n(x + r)} ${n(y)} Q${n(x + k)} ${n(y + k)} ${n(x)} ${n(y + r)} ` +
      `Q${n(x - k)} ${n(y + k)} ${n(x - r)} ${n(y)} Q${n(x - k)} ${n(y - k)} ${n(x)} ${n(y - r)} Z`,
    fill,
    { 'stroke-width': 1.1 },
  );
}

// A sweat drop whose tip points up.
function drop(x, y, s = 1, rot = 0) {
  const d = `M0 -6 C2.2 -2.6 4 0 4 2.2 A4 4 0 0 1 -4 2.2 C-4 0 -2.2 -2.6 0 -6 Z`;
  return group(
    `translate(${n(x)} ${n(y)}) rotate(${rot}) scale(${s})`,
    shape(d, '#9edcff', { stroke: '#3b86c4', 'stroke-width': 1.3 / s }),
    flat('M-1.6 1 A1.6 1.9 0 0 0 -0.4 3.6', 'none', { stroke: WHITE, 'stroke-width': 1 / s, 'stroke-linecap': 'round' }),
  );
}

// A small flame, for being fired up.
function flame(x, y, s = 1) {
  return group(
    `translate(${x} ${y}) scale(${s})`,
    shape('M0 7 C-6 7 -7.5 1 -4.5 -3 C-4 0 -2.5 0.5 -2 -0.5 C-3 -4 0 -7 1.5 -9 C1.5 -5 6.5 -3 6 2 C5.6 5.2 3.4 7 0 7 Z', '#ff7a3d', { 'stroke-width': 1.2 }),
    flat('M0.2 5.6 C-2.6 5.6 -3 2.6 -1.2 0.6 C-0.8 2 0.6 2 0.8 0.6 C2.6 2 3 5.6 0.2 5.6 Z', '#ffd23a'),
  );
}

// A letter Z drawn as a stroke.
function zed(x, y, s, color = '#6f7fd6') {
  return line(`M${n(x)} ${n(y)} h${n(s)} l${n(-s)} ${n(s)} h${n(s)}`, color, Math.max(1.6, s * 0.26));
}

// Two or three short strokes radiating from a point, for effort, speed and joy.
function burst(x, y, angle, len = 5, spread = 28, count = 3, color = INK, width = 1.6) {
  const out = [];
  for (let i = 0; i < count; i++) {
    const a = ((angle + (i - (count - 1) / 2) * spread) * Math.PI) / 180;
    const x1 = x + Math.cos(a) * 2;
    const y1 = y + Math.sin(a) * 2;
    out.push(line(`M${n(x1)} ${n(y1)} L${n(x1 + Math.cos(a) * len)} ${n(y1 + Math.sin(a) * len)}`, color, width));
  }
  return out.join('');
}

// ---------------------------------------------------------------------------------------------
// The shared figure

const HEAD = { cx: 64, cy: 54, rx: 30, ry: 27.5 };
const EYE_Y = 60;
const EYE_X = [52, 76];
const BROW_Y = 49.5;
const MOUTH_Y = 71;
const SHOULDER = [
  [38, 96],
  [90, 96],
];

const TORSO = 'M27 129 C27.5 105 38 87.5 64 86 C90 87.5 100.5 105 101 129 Z';

const FACE = 'M34.2 52 C34.2 34 47 26.5 64 26.5 C81 26.5 93.8 34 93.8 52 C93.8 71 81 81.8 64 81.8 C47 81.8 34.2 71 34.2 52 Z';

function head() {
  return [
    // ears
    circle(35, 59, 5.2, SKIN),
    circle(93, 59, 5.2, SKIN),
    flat('M33.5 57.5 Q35.5 59 34 61', 'none', { stroke: SKIN_SHADE, 'stroke-width': 1.4, 'stroke-linecap': 'round' }),
    flat('M94.5 57.5 Q92.5 59 94 61', 'none', { stroke: SKIN_SHADE, 'stroke-width': 1.4, 'stroke-linecap': 'round' }),
    // face: a soft rounded shape, a little fuller at the cheeks
    shape(FACE, SKIN),
    // nose
    line('M63.2 64.2 Q64.4 65.4 65.6 64.4', '#d99478', 1.3),
  ].join('');
}

function blush(strength = 0.55) {
  return (
    ellipse(44.5, 67, 5.2, 3, BLUSH, false, { opacity: strength }) +
    ellipse(83.5, 67, 5.2, 3, BLUSH, false, { opacity: strength })
  );
}

// An arm from the shoulder through a bend to the hand, in the sleeve colour, with a hand.
function arm(points, sleeve, hand = true, cuff = null) {
  const [s, c, h] = points;
  const d = `M${n(s[0])} ${n(s[1])} Q${n(c[0])} ${n(c[1])} ${n(h[0])} ${n(h[1])}`;
  let out = line(d, INK, 11.6) + line(d, sleeve, 8.2);
  if (cuff) {
    // a band just before the hand
    const t = 0.86;
    const px = (1 - t) * (1 - t) * s[0] + 2 * (1 - t) * t * c[0] + t * t * h[0];
    const py = (1 - t) * (1 - t) * s[1] + 2 * (1 - t) * t * c[1] + t * t * h[1];
    out += circle(px, py, 4.2, cuff, false);
  }
  if (hand) out += circle(h[0], h[1], 5.2, SKIN);
  return out;
}
const handAt = (x, y) => circle(x, y, 5.2, SKIN);

// ---------------------------------------------------------------------------------------------
// Hair, by gender

const HAIR = { 男: '#3b2a24', 女: '#4a2c24' };
const HAIR_LIGHT = { 男: '#5a4136', 女: '#70453a' };

function hairBack(gender) {
  if (gender !== '女') return '';
  // long hair falling behind the shoulders
  return shape(
    'M33 50 C31 30 45 20.5 64 20.5 C83 20.5 97 30 95 50 C97 66 101 84 98 98 C95 103 90 100 88 97 C85 102 79 101 77 97 L51 97 C49 101 43 102 40 97 C38 100 33 103 30 98 C27 84 31 66 33 50 Z',
    HAIR[gender],
  );
}

// The outlines of the hair that falls over the face: bangs, and for 女 the side locks.
const HAIR_FRONT = {
  女: [
    // bangs with a side sweep, framing the face
    'M33 58 C29 34 44 21 64 21 C85 21 99 34 95 58 C93 50 91 45 87 41 C83 46 76 47 70 40 C64 46 52 48 44 43 C39 47 36 52 33 58 Z',
    // side locks down to the jaw
    'M34.5 48 C32 60 32.5 72 37 80 C40 74 40.5 62 40 52 Z',
    'M93.5 48 C96 60 95.5 72 91 80 C88 74 87.5 62 88 52 Z',
  ],
  // short hair with a side parting
  男: ['M34 57 C30 35 42 21.5 62 21 C74 20.5 84 23.5 90 30 C96 36 97 46 94 57 C92 50 90 46 87 43 C80 46 70 45 64 39 C61 44 52 46 45 44 C41 47 37 51 34 57 Z'],
};

// The soft shadow that the hair casts on the face, kept inside the face.
function hairShadow(gender, trade) {
  const brim = { construction: 50, delivery: 51.5, transport: 50 }[trade];
  return (
    `<g clip-path="url(#face)">${group('translate(0.6 2.6)', ...HAIR_FRONT[gender].map((d) => flat(d, SKIN_SHADE)))}` +
    (brim ? flat(`M30 40 L98 40 L98 ${brim} Q64 ${brim + 2} 30 ${brim} Z`, SKIN_SHADE) : '') +
    '</g>'
  );
}

function hairFront(gender, hat) {
  const c = HAIR[gender];
  const hl = HAIR_LIGHT[gender];
  const parts = HAIR_FRONT[gender].map((d) => shape(d, c));
  if (gender === '女') {
    parts.push(line('M52 26.5 Q44 29 40 36', hl, 1.6));
    // a hair clip when the head is bare
    if (!hat) {
      parts.push(group('translate(84 36) rotate(30)', rect(-4.5, -2, 9, 4, 2, '#ff9fb5'), circle(0, 0, 1.4, WHITE, false)));
    }
  } else {
    // a little quiff when the head is bare
    if (!hat) parts.push(shape('M60 22 C57 16 62 13.5 67 15 C64 16 63 19 65 21.5 Z', c));
    parts.push(line('M70 25 Q80 26 86 33', hl, 1.6));
  }
  return parts.join('');
}

// ---------------------------------------------------------------------------------------------
// Outfits and headwear, by trade

const TRADE = {
  office: { jacket: '#67758d', jacketDark: '#525e73', sleeve: '#67758d', accent: '#3f82e0' },
  catering: { jacket: '#ffffff', jacketDark: '#e8e4e0', sleeve: '#ffffff', accent: '#d8593a' },
  construction: { jacket: '#4f86c6', jacketDark: '#3f6fa6', sleeve: '#4f86c6', accent: '#ff8a1c' },
  delivery: { jacket: '#ffc524', jacketDark: '#eeaa00', sleeve: '#ffc524', accent: '#353b48' },
  sales: { jacket: '#2f4378', jacketDark: '#253562', sleeve: '#2f4378', accent: '#e4463f' },
  transport: { jacket: '#a8cdf0', jacketDark: '#8db7e0', sleeve: '#a8cdf0', accent: '#273a66' },
};

function collarV(fill = WHITE) {
  return shape('M53 87 L64 104 L75 87 C70 86 58 86 53 87 Z', fill);
}

function tie(color) {
  return (
    shape('M61 90 L67 90 L66 94 L62 94 Z', color, { 'stroke-width': 1.3 }) +
    shape('M62 94 L66 94 L68.5 112 L64 117 L59.5 112 Z', color, { 'stroke-width': 1.3 })
  );
}

function bow(color, x = 64, y = 90, s = 1) {
  return group(
    `translate(${x} ${y}) scale(${s})`,
    shape('M0 0 L-7 -4.2 L-7 4.2 Z', color, { 'stroke-width': 1.3 }),
    shape('M0 0 L7 -4.2 L7 4.2 Z', color, { 'stroke-width': 1.3 }),
    circle(0, 0, 2, color, true, { 'stroke-width': 1.3 }),
  );
}

function neck() {
  return shape('M57 74 L71 74 L71.5 92 L56.5 92 Z', SKIN) + ellipse(64, 82.5, 7.2, 3.4, SKIN_SHADE, false);
}

function outfit(trade, gender) {
  const t = TRADE[trade];
  const body = neck() + shape(TORSO, t.jacket);
  switch (trade) {
    case 'office':
    case 'sales': {
      const parts = [body];
      // shirt and lapels
      parts.push(collarV());
      parts.push(shape('M53 87 L61 106 L56 108 L47 92 Z', t.jacketDark, { 'stroke-width': 1.3 }));
      parts.push(shape('M75 87 L67 106 L72 108 L81 92 Z', t.jacketDark, { 'stroke-width': 1.3 }));
      if (gender === '女') parts.push(bow(t.accent, 64, 91, 0.95));
      else parts.push(tie(t.accent));
      parts.push(circle(64, 116, 1.3, t.jacketDark, true, { 'stroke-width': 1 }));
      parts.push(circle(64, 123, 1.3, t.jacketDark, true, { 'stroke-width': 1 }));
      if (trade === 'sales') {
        // name badge and lapel pin
        parts.push(rect(73, 100, 12, 7, 1.2, WHITE, true, { 'stroke-width': 1.2 }));
        parts.push(flat('M73.6 100.6 h10.8 v2.2 h-10.8 Z', t.accent));
        parts.push(circle(51, 97, 1.6, '#ffd24a', true, { 'stroke-width': 1 }));
      } else {
        // lanyard and staff card
        parts.push(line('M55.5 88.5 Q52 100 50 106', '#3f82e0', 1.6));
        parts.push(rect(44.5, 105, 10, 12.5, 1.4, WHITE, true, { 'stroke-width': 1.2 }));
        parts.push(flat('M45.1 105.6 h8.8 v3 h-8.8 Z', '#3f82e0'));
        parts.push(circle(49.5, 112.5, 1.8, '#ffd3b5', false));
      }
      return parts.join('');
    }
    case 'catering':
      return [
        body,
        // shirt collar
        shape('M53 87 L58 95 L64 89 L70 95 L75 87 C70 86 58 86 53 87 Z', WHITE, { 'stroke-width': 1.3 }),
        // apron with straps and a pocket
        line('M49 98 L45 88.5', t.accent, 3.2),
        line('M79 98 L83 88.5', t.accent, 3.2),
        shape('M46 98 L82 98 L84 129 L44 129 Z', t.accent),
        shape('M55 109 L73 109 L73 118 Q64 120 55 118 Z', '#c24a2e', { 'stroke-width': 1.2 }),
        line('M66.5 106 L66.5 112', '#3d6fd1', 1.8),
        bow('#2a2a33', 64, 91, 1),
      ].join('');
    case 'construction':
      return [
        body,
        collarV('#3f6fa6'),
        // high-visibility vest with reflective bands
        shape('M40 96 C42 91 48 88.5 54 88.5 L60 129 L29 129 C29 112 33 102 40 96 Z', t.accent),
        shape('M88 96 C86 91 80 88.5 74 88.5 L68 129 L99 129 C99 112 95 102 88 96 Z', t.accent),
        flat('M31 110 L57.2 110 L57.9 115 L30.2 115 Z', '#eef3f6'),
        flat('M97 110 L70.8 110 L70.1 115 L97.8 115 Z', '#eef3f6'),
        line('M31 110 L57.2 110 M30.2 115 L57.9 115 M97 110 L70.8 110 M97.8 115 L70.1 115', INK, 1),
        // pencil in the shirt pocket
        line('M76 99 L79 91', '#ffcf3a', 2.6),
      ].join('');
    case 'delivery':
      return [
        body,
        // high collar, zip and reflective band
        shape('M50 88.5 C54 85 74 85 78 88.5 L75 95 C70 92.5 58 92.5 53 95 Z', t.accent),
        line('M64 93 L64 129', t.accent, 1.6),
        flat('M29.6 112 L98.4 112 L98.8 117.5 L29.2 117.5 Z', '#e9edf2'),
        line('M29.6 112 L98.4 112 M29.2 117.5 L98.8 117.5', INK, 1),
        // a little logo on the chest
        circle(78, 102, 3.6, '#353b48', true, { 'stroke-width': 1 }),
        line('M76.2 102 L77.6 103.4 L80 100.6', '#ffc524', 1.3),
      ].join('');
    case 'transport':
      return [
        body,
        collarV(WHITE),
        shape('M53 87 L58 95 L64 89 L70 95 L75 87 C70 86 58 86 53 87 Z', WHITE, { 'stroke-width': 1.3 }),
        tie(t.accent),
        // epaulettes and a chest pocket
        shape('M33 97 L45 92 L47 96 L35 101 Z', t.accent, { 'stroke-width': 1.2 }),
        shape('M95 97 L83 92 L81 96 L93 101 Z', t.accent, { 'stroke-width': 1.2 }),
        line('M35.5 98.6 L44.5 94.6 M92.5 98.6 L83.5 94.6', '#ffcc3a', 1),
        shape('M73 103 L85 103 L85 111 L73 111 Z', t.jacketDark, { 'stroke-width': 1.1 }),
      ].join('');
  }
  return body;
}

function hat(trade) {
  switch (trade) {
    case 'construction':
      return [
        // hard hat: dome, central ridge and a brim all round
        shape('M31 43 C31 22 45 12.5 64 12.5 C83 12.5 97 22 97 43 Z', '#ffd53a'),
        shape('M58 13.5 C58 12.8 70 12.8 70 13.5 L70.5 42 L57.5 42 Z', '#ffe27a', { 'stroke-width': 1.3 }),
        line('M40 27 Q45 19 53 16.5', WHITE, 2.2, { opacity: 0.8 }),
        rect(25, 39.5, 78, 7.5, 3.75, '#ffc61e'),
        rect(60, 29, 8, 6, 1, '#ff8a1c', false),
      ].join('');
    case 'delivery':
      return [
        // riding helmet that covers the sides, with vents, a visor and straps
        shape('M30.5 53 C28.5 26 44 14 64 14 C84 14 99.5 26 97.5 53 L91 53 C90 45.5 80 39.5 64 39.5 C48 39.5 38 45.5 37 53 Z', '#ffc400'),
        line('M52 17.5 Q50 24 50 30 M64 15.5 L64 28 M76 17.5 Q78 24 78 30', '#353b48', 2.6),
        shape('M36 45 C42 38.5 52 36 64 36 C76 36 86 38.5 92 45 L90.5 48.5 C84 43.5 75 41 64 41 C53 41 44 43.5 37.5 48.5 Z', '#353b48', { 'stroke-width': 1.3 }),
        line('M41 26 Q45 20.5 50 18.5', WHITE, 2.2, { opacity: 0.8 }),
        line('M36.5 53 Q38 62 44 70', '#353b48', 1.6),
        line('M91.5 53 Q90 62 84 70', '#353b48', 1.6),
      ].join('');
    case 'transport':
      return [
        // peaked driver's cap with band, badge and shiny visor
        shape('M31 38 C27 22 46 15 64 15 C82 15 101 22 97 38 Z', '#2b3c66'),
        rect(33, 34, 62, 8.5, 2.5, '#1f2c4d'),
        line('M34.5 38.2 L93.5 38.2', '#ffcc3a', 1.2),
        shape('M35 42 C48 49.5 80 49.5 93 42 C80 44.5 48 44.5 35 42 Z', '#14192a'),
        line('M46 44.8 Q58 46.8 70 46', WHITE, 1.1, { opacity: 0.7 }),
        circle(64, 27, 3.6, '#ffcc3a', true, { 'stroke-width': 1.2 }),
        line('M57 27 L53 25.5 M71 27 L75 25.5', '#ffcc3a', 1.6),
      ].join('');
  }
  return '';
}

const HAS_HAT = { construction: true, delivery: true, transport: true };

// ---------------------------------------------------------------------------------------------
// Faces

function eye(kind, x, side, gender, gaze = [0, 0]) {
  // side: -1 for the figure's right eye (left in the picture), +1 for the other
  const y = EYE_Y;
  const female = gender === '女';
  const out = [];
  const lashes = (top) => {
    if (!female) return '';
    const ox = side < 0 ? -1 : 1;
    return line(
      `M${n(x + ox * 3)} ${n(top + 0.6)} L${n(x + ox * 5.6)} ${n(top - 1.2)} M${n(x + ox * 3.7)} ${n(top + 2.4)} L${n(x + ox * 6.3)} ${n(top + 1.6)}`,
      INK,
      1.3,
    );
  };
  switch (kind) {
    case 'open':
    case 'sparkle':
    case 'focus':
    case 'side':
    case 'down': {
      const big = kind === 'sparkle';
      const rx = big ? 3.9 : 3.5;
      const ry = big ? 5.1 : 4.5;
      const gx = x + gaze[0];
      const gy = y + gaze[1];
      out.push(ellipse(gx, gy, rx, ry, INK, false));
      out.push(circle(gx + 1.2, gy - 1.7, big ? 1.6 : 1.3, WHITE, false));
      if (big) out.push(circle(gx - 1.3, gy + 1.9, 0.8, WHITE, false));
      if (kind === 'focus') {
        // a straight upper lid for determination
        out.push(flat(`M${n(x - 5)} ${n(y - 6)} L${n(x + 5)} ${n(y - 6)} L${n(x + 5)} ${n(y - 2.2 + side * 1.1)} L${n(x - 5)} ${n(y - 2.2 - side * 1.1)} Z`, SKIN));
        out.push(line(`M${n(x - 4.2)} ${n(y - 2.2 - side * 1.1)} L${n(x + 4.2)} ${n(y - 2.2 + side * 1.1)}`, INK, 1.8));
      }
      if (kind === 'down') {
        out.push(flat(`M${n(x - 5)} ${n(y - 6)} L${n(x + 5)} ${n(y - 6)} L${n(x + 5)} ${n(y - 0.6)} L${n(x - 5)} ${n(y - 0.6)} Z`, SKIN));
        out.push(line(`M${n(x - 4)} ${n(y - 0.6)} Q${n(x)} ${n(y - 1.6)} ${n(x + 4)} ${n(y - 0.6)}`, INK, 1.8));
      }
      out.push(lashes(y - ry + (kind === 'focus' ? 2.6 : kind === 'down' ? 4.6 : 0.4)));
      break;
    }
    case 'happy':
      out.push(line(`M${n(x - 4.2)} ${n(y + 1.2)} Q${n(x)} ${n(y - 5)} ${n(x + 4.2)} ${n(y + 1.2)}`, INK, 2.2));
      if (female) out.push(line(`M${n(x + side * 4)} ${n(y - 0.2)} L${n(x + side * 6.4)} ${n(y - 1.8)}`, INK, 1.3));
      break;
    case 'closed':
      out.push(line(`M${n(x - 4.2)} ${n(y - 0.5)} Q${n(x)} ${n(y + 3.6)} ${n(x + 4.2)} ${n(y - 0.5)}`, INK, 2));
      if (female) out.push(line(`M${n(x + side * 4)} ${n(y - 0.2)} L${n(x + side * 6.2)} ${n(y + 0.8)} M${n(x + side * 2.6)} ${n(y + 1.6)} L${n(x + side * 4)} ${n(y + 3.4)}`, INK, 1.2));
      break;
    case 'sleepy': {
      // heavy half-closed lids that droop outward
      out.push(flat(`M${n(x - 3.4)} ${n(y + 0.6)} A3.4 3.4 0 0 0 ${n(x + 3.4)} ${n(y + 0.6)} Z`, INK));
      out.push(line(`M${n(x - 4.6 + side * 0.4)} ${n(y + 0.6 + side * 0.9)} L${n(x + 4.6 + side * 0.4)} ${n(y + 0.6 - side * 0.9)}`, INK, 2));
      out.push(line(`M${n(x - 3.6)} ${n(y - 2.6)} Q${n(x)} ${n(y - 3.6)} ${n(x + 3.6)} ${n(y - 2.6)}`, '#c99479', 1.1));
      if (female) out.push(line(`M${n(x + side * 4.4)} ${n(y + 0.8 - side * 0.4)} L${n(x + side * 6.2)} ${n(y + 2.2)}`, INK, 1.2));
      break;
    }
    case 'swirl': {
      // dizzy spirals
      let d = '';
      for (let i = 0; i <= 26; i++) {
        const a = i * 0.55 * (side < 0 ? 1 : -1);
        const r = 0.35 + i * 0.16;
        d += `${i ? 'L' : 'M'}${n(x + Math.cos(a) * r)} ${n(y + Math.sin(a) * r)} `;
      }
      out.push(line(d, INK, 1.5));
      out.push(line(`M${n(x - 3.4)} ${n(y + 5.8)} Q${n(x)} ${n(y + 7.4)} ${n(x + 3.4)} ${n(y + 5.8)}`, '#a88bc0', 1.4));
      break;
    }
  }
  return out.join('');
}

function brows(kind, color) {
  const [l, r] = EYE_X;
  const y = BROW_Y;
  // s is -1 for the brow on the left of the picture, +1 for the other; the inner end is nearer the middle
  const pair = (dl) => line(dl(l, -1), color, 2.2) + line(dl(r, 1), color, 2.2);
  switch (kind) {
    case 'up':
      return pair((x) => `M${n(x - 4)} ${n(y - 1.2)} Q${n(x)} ${n(y - 4)} ${n(x + 4)} ${n(y - 1.2)}`);
    case 'fierce':
      return pair((x, s) => `M${n(x - 4.2)} ${n(y - 1.6 + s * 1.8)} L${n(x + 4.2)} ${n(y - 1.6 - s * 1.8)}`);
    case 'worried':
      return pair((x, s) => `M${n(x - 4.2)} ${n(y - 1 - s * 1.8)} Q${n(x)} ${n(y - 2.5)} ${n(x + 4.2)} ${n(y - 1 + s * 1.8)}`);
    case 'relaxed':
      return pair((x) => `M${n(x - 4)} ${n(y)} Q${n(x)} ${n(y - 1.4)} ${n(x + 4)} ${n(y)}`);
    default:
      return pair((x) => `M${n(x - 4)} ${n(y - 0.6)} Q${n(x)} ${n(y - 2.8)} ${n(x + 4)} ${n(y - 0.6)}`);
  }
}

function mouth(kind, gender) {
  const y = MOUTH_Y;
  const lip = gender === '女' ? '#e0677a' : INK;
  switch (kind) {
    case 'smile':
      return line(`M58.8 ${y - 1} Q64 ${y + 4.4} 69.2 ${y - 1}`, lip, 1.9);
    case 'soft':
      return line(`M60.5 ${y - 0.4} Q64 ${y + 2.4} 67.5 ${y - 0.4}`, lip, 1.8);
    case 'grin':
      return (
        shape(`M57.2 ${y - 2} Q64 ${y - 0.6} 70.8 ${y - 2} Q70 ${y + 7.8} 64 ${y + 7.8} Q58 ${y + 7.8} 57.2 ${y - 2} Z`, MOUTH, { 'stroke-width': 1.5 }) +
        flat(`M59.8 ${y + 4.6} Q64 ${y + 2} 68.2 ${y + 4.6} Q66.5 ${y + 7} 64 ${y + 7} Q61.5 ${y + 7} 59.8 ${y + 4.6} Z`, TONGUE)
      );
    case 'open':
      return (
        shape(`M59.2 ${y - 1.2} Q64 ${y - 0.2} 68.8 ${y - 1.2} Q68 ${y + 5} 64 ${y + 5} Q60 ${y + 5} 59.2 ${y - 1.2} Z`, MOUTH, { 'stroke-width': 1.5 }) +
        flat(`M61 ${y + 2.8} Q64 ${y + 1.4} 67 ${y + 2.8} Q65.5 ${y + 4.4} 64 ${y + 4.4} Q62.5 ${y + 4.4} 61 ${y + 2.8} Z`, TONGUE)
      );
    case 'grit':
      return (
        shape(`M58.5 ${y - 1} L69.5 ${y - 1} Q69.5 ${y + 3.6} 64 ${y + 3.6} Q58.5 ${y + 3.6} 58.5 ${y - 1} Z`, WHITE, { 'stroke-width': 1.5 }) +
        line(`M59.2 ${y + 1.1} L68.8 ${y + 1.1}`, '#c9b8b0', 1)
      );
    case 'cat':
      return line(`M58.6 ${y - 0.6} Q61.3 ${y + 3} 64 ${y - 0.2} Q66.7 ${y + 3} 69.4 ${y - 0.6}`, lip, 1.8);
    case 'chew':
      return (
        ellipse(64, y + 0.8, 3.2, 2.8, MOUTH, true, { 'stroke-width': 1.4 }) +
        // a full cheek
        ellipse(77.5, 69, 4.6, 3.6, SKIN, false) +
        line('M74 71.8 Q78.5 73.6 81.6 70.2', '#e8a587', 1.2)
      );
    case 'yawn':
      return (
        ellipse(64, y + 1.5, 4.6, 5.8, MOUTH, true, { 'stroke-width': 1.5 }) +
        ellipse(64, y + 4.6, 2.8, 2, TONGUE, false)
      );
    case 'pout':
      return line(`M60.2 ${y + 1} Q64 ${y - 1.4} 67.8 ${y + 1}`, lip, 1.8);
    case 'wavy':
      return line(`M57.5 ${y + 1} q1.6 -2.2 3.25 0 t3.25 0 t3.25 0 t3.25 0`, INK, 1.7);
  }
  return '';
}

// ---------------------------------------------------------------------------------------------
// Props

function laptop() {
  const out = [
    // the lid seen from behind, resting on the deck
    shape('M33 95 L95 95 Q97 95 97 97 L97 121 L31 121 L31 97 Q31 95 33 95 Z', '#d7dde6'),
    flat('M35 98 L93 98 L93 100 L35 100 Z', '#eef2f7'),
    shape('M25 121 L103 121 L100 128 L28 128 Z', '#b9c2ce'),
    // a coin-shaped logo
    circle(64, 108, 4.4, '#f7c948', true, { 'stroke-width': 1.2 }),
    line('M62 106.2 L64 108.4 L66 106.2 M64 108.4 L64 111 M62.2 109 L65.8 109', INK, 1),
  ];
  out.push(burst(27, 110, 180, 5, 26, 3));
  out.push(burst(101, 110, 0, 5, 26, 3));
  return out.join('');
}

function tray() {
  return group(
    'translate(102 72) scale(1.2)',
    // a bowl of noodles and a cup of tea
    shape('M-13 -8 Q-13 0 -6 0 L-2 0 Q5 0 5 -8 Z', WHITE),
    flat('M-12.2 -8.5 Q-4 -11.8 4.2 -8.5 Z', '#ffd27a'),
    line('M-10 -8.8 Q-7.5 -10.6 -5 -8.8 M-4.5 -8.8 Q-2 -10.6 0.5 -8.8', '#e8a93a', 1),
    circle(-1.5, -9.8, 1.6, '#7cc46a', false),
    line('M-7 -13.5 q-1.5 -2 0 -4 M-2 -13 q-1.5 -2 0 -4', '#c8c8c8', 1.4),
    shape('M7.5 -8 L15 -8 L14 -1 L8.5 -1 Z', '#a3d7c2', { 'stroke-width': 1.3 }),
    ellipse(0, 1.2, 19, 3.4, '#c9ced6'),
    line('M-15 0.6 Q0 3 15 0.6', '#eef0f4', 1.1),
  );
}

function towel() {
  // a waiter's cloth folded over the forearm, with two stripes
  return [
    shape('M29.5 108 L42.5 105.5 L44 124 L31 126.5 Z', WHITE, { 'stroke-width': 1.4 }),
    line('M30.6 115 L43.2 112.6 M30.9 118.4 L43.5 116', '#6fa8e8', 1.4),
  ].join('');
}

function plans() {
  const out = [
    group(
      'rotate(-4 64 112)',
      shape('M34 97 L94 97 L94 127 L34 127 Z', '#3f7fd0'),
      // grid and a little house drawn on the sheet
      line('M38 104 L90 104 M38 111 L90 111 M38 118 L90 118 M46 99 L46 125 M58 99 L58 125 M70 99 L70 125 M82 99 L82 125', '#77a9e6', 0.9),
      line('M52 121 L52 110 L64 102 L76 110 L76 121 Z M61 121 L61 114 L67 114 L67 121', WHITE, 1.6),
      ellipse(34, 112, 3, 15, '#cfe0f6', true, { 'stroke-width': 1.3 }),
      ellipse(94, 112, 3, 15, '#cfe0f6', true, { 'stroke-width': 1.3 }),
    ),
  ];
  out.push(sparkle(100, 96, 4.2));
  return out.join('');
}

function phoneFront(x, y, rot = 0, screen = 'map') {
  const parts = [rect(-6.5, -11, 13, 22, 2.6, '#2f3440'), rect(-5, -8.4, 10, 16, 1, '#bfe6ff', false)];
  if (screen === 'map') {
    parts.push(line('M-5 -2 L5 -5 M-2 -8.4 L1 7.6', WHITE, 1.4));
    parts.push(shape('M0 -1 C-3.5 -4.5 -3 -8 0 -8 C3 -8 3.5 -4.5 0 -1 Z', '#ff5a5a', { 'stroke-width': 1 }));
  } else if (screen === 'game') {
    parts.push(flat('M-5 2 L5 2 L5 7.6 L-5 7.6 Z', '#7ad27a'));
    parts.push(circle(-1.5, -1.5, 2.2, '#ffcc3a', false));
  }
  return group(`translate(${x} ${y}) rotate(${rot})`, ...parts);
}

function clipboard() {
  return group(
    'rotate(-8 48 112)',
    shape('M33 96 L61 96 L61 129 L33 129 Z', '#c08a55'),
    shape('M36 100 L58 100 L58 129 L36 129 Z', WHITE, { 'stroke-width': 1.2 }),
    rect(42, 93.5, 10, 5, 1.5, '#9aa3b0', true, { 'stroke-width': 1.2 }),
    // a bar chart that grows, with an arrow going up
    flat('M40 117 h3.6 v6 h-3.6 Z M46 113 h3.6 v10 h-3.6 Z M52 108 h3.6 v15 h-3.6 Z', '#4f86c6'),
    line('M40 111 L46 106 L49 108 L55 102.5', '#e4463f', 1.5),
    line('M52.2 102.4 L55.2 102.4 L55.2 105.4', '#e4463f', 1.4),
    line('M39 125.5 L55 125.5', '#c8ccd3', 1.1),
  );
}

function parcel() {
  return [
    shape('M29 104 L52 104 L52 126 L29 126 Z', '#d9a166'),
    flat('M37 104 L44 104 L44 126 L37 126 Z', '#efe1c2'),
    line('M37 104 L37 126 M44 104 L44 126', INK, 1),
  ].join('');
}

function wheel() {
  const cx = 64;
  const cy = 122;
  return [
    circle(cx, cy, 29, 'none', false, { stroke: INK, 'stroke-width': 8.4 }),
    circle(cx, cy, 29, 'none', false, { stroke: '#3d4452', 'stroke-width': 5.2 }),
    line(`M${cx - 28} ${cy - 4} Q${cx - 10} ${cy - 10} ${cx} ${cy - 8} Q${cx + 10} ${cy - 10} ${cx + 28} ${cy - 4}`, INK, 6),
    line(`M${cx - 28} ${cy - 4} Q${cx - 10} ${cy - 10} ${cx} ${cy - 8} Q${cx + 10} ${cy - 10} ${cx + 28} ${cy - 4}`, '#3d4452', 3.2),
    circle(cx, cy - 5, 7, '#4a5262'),
    circle(cx, cy - 5, 2.6, '#ffcc3a', false),
    line(`M${cx - 20} ${cy - 27} Q${cx - 8} ${cy - 31.5} ${cx + 4} ${cy - 30.8}`, '#7d8698', 1.4),
  ].join('');
}

function bowl() {
  return [
    line('M46 99 q-2 -3 0 -6 q2 -3 0 -6 M54 97 q-2 -3 0 -6 q2 -3 0 -6', '#cfcfcf', 1.5),
    shape('M40 103 Q40 120 57 120 Q74 120 74 103 Z', '#f2f4f8'),
    flat('M41 103 Q57 96 73 103 Z', WHITE, { stroke: INK, 'stroke-width': SW }),
    circle(52, 101.3, 1.1, '#e7e7e7', false),
    line('M43 110 Q57 114 71 110', '#e4463f', 1.8),
    circle(57, 113.5, 1.8, '#e4463f', false),
  ].join('');
}

function mug() {
  return [
    line('M60 97 q-2 -3 0 -6 q2 -3 0 -6 M67 96 q-2 -3 0 -6 q2 -3 0 -6', '#cfcfcf', 1.5),
    circle(75, 109, 4.4, 'none', true, { stroke: INK, 'stroke-width': 4.4 }),
    circle(75, 109, 4.4, 'none', false, { stroke: '#ff9f7a', 'stroke-width': 1.8 }),
    shape('M53 100 L75 100 L74 118 Q64 121 54 118 Z', '#ff9f7a'),
    flat('M54.5 102 L73.5 102', 'none', { stroke: '#ffc4ab', 'stroke-width': 1.6 }),
    ellipse(64, 100, 11, 2.2, '#9b6b4a'),
    shape('M61 109 C59 107 60 105 61.8 105.6 L62 106 L62.2 105.6 C64 105 65 107 63 109 L62 110 Z', WHITE, { 'stroke-width': 0.9 }),
  ].join('');
}

function fish(x, y, s = 1) {
  return group(
    `translate(${x} ${y}) scale(${s})`,
    shape('M5 0 L11 -5 L10 0 L11 5 Z', '#5fb4f0', { 'stroke-width': 1.3 }),
    shape('M-9 0 C-6 -6.5 3 -6.5 6 0 C3 6.5 -6 6.5 -9 0 Z', '#8fd0ff', { 'stroke-width': 1.3 }),
    circle(-4.6, -1.2, 1.2, INK, false),
    line('M-1 -3.2 Q1 0 -1 3.2', '#5fb4f0', 1.1),
  );
}

function wallClock() {
  const cx = 106;
  const cy = 21;
  return [
    line(`M${cx - 6} ${cy - 13.5} L${cx - 9} ${cy - 16.5} M${cx + 6} ${cy - 13.5} L${cx + 9} ${cy - 16.5}`, INK, 2.4),
    circle(cx, cy, 12.5, '#ff7b6b'),
    circle(cx, cy, 9.5, WHITE, true, { 'stroke-width': 1.2 }),
    line(`M${cx} ${cy - 7.4} L${cx} ${cy - 6} M${cx + 7.4} ${cy} L${cx + 6} ${cy} M${cx} ${cy + 7.4} L${cx} ${cy + 6} M${cx - 7.4} ${cy} L${cx - 6} ${cy}`, INK, 1.2),
    // five to six
    line(`M${cx} ${cy} L${cx + 0.6} ${cy + 5.2}`, INK, 1.8),
    line(`M${cx} ${cy} L${cx - 3.6} ${cy - 6.2}`, INK, 1.4),
    circle(cx, cy, 1.2, INK, false),
  ].join('');
}

function confetti() {
  const bits = [
    [18, 30, '#ff6b6b', 20],
    [30, 14, '#ffd23a', -30],
    [47, 8, '#4fc3f7', 40],
    [82, 8, '#7ed67e', -15],
    [98, 15, '#ff8fc8', 35],
    [111, 31, '#ffd23a', -40],
    [9, 48, '#7ed67e', 10],
    [119, 50, '#4fc3f7', -20],
    [14, 82, '#ffd23a', 50],
    [115, 84, '#ff6b6b', -50],
    [104, 40, '#b48cff', 15],
    [23, 44, '#b48cff', -25],
  ];
  const out = bits.map(([x, y, c, r], i) =>
    i % 3 === 2
      ? circle(x, y, 2.2, c, true, { 'stroke-width': 1 })
      : group(`translate(${x} ${y}) rotate(${r})`, rect(-3.2, -1.8, 6.4, 3.6, 0.8, c, true, { 'stroke-width': 1 })),
  );
  out.push(line('M36 22 q3 -4 6 0 t6 0', '#ff6b6b', 1.6));
  out.push(line('M82 22 q3 -4 6 0 t6 0', '#4fc3f7', 1.6));
  return out.join('');
}

function note(x, y, color = '#8c7bd8') {
  return [
    line(`M${x + 3.6} ${y - 1} L${x + 3.6} ${y - 10} L${x + 8} ${y - 8.4}`, color, 1.6),
    ellipse(x + 1.4, y, 2.8, 2.1, color, false, { transform: `rotate(-20 ${x + 1.4} ${y})` }),
  ].join('');
}

function paper(x, y, rot = 0) {
  // a sheet with lines of text and a signature
  return group(
    `translate(${x} ${y}) rotate(${rot})`,
    shape('M-10 -13 L6 -13 L10 -9 L10 13 L-10 13 Z', WHITE, { 'stroke-width': 1.4 }),
    line('M-6.5 -7 L6.5 -7 M-6.5 -2.5 L6.5 -2.5 M-6.5 2 L3 2', '#9aa3b0', 1.3),
    line('M-5.5 8 q2 -3 4 0 t4 0', '#4f86c6', 1.3),
  );
}

function coffeeCup(x, y) {
  // a paper cup with a sleeve and a lid, and steam
  return [
    line(`M${x - 2} ${y - 12} q-2 -3 0 -6 q2 -3 0 -6 M${x + 3} ${y - 13} q-2 -3 0 -6`, '#cfcfcf', 1.4),
    shape(`M${x - 6} ${y - 8} L${x + 6} ${y - 8} L${x + 4.6} ${y + 9} L${x - 4.6} ${y + 9} Z`, WHITE, { 'stroke-width': 1.4 }),
    flat(`M${x - 5.5} ${y - 2} L${x + 5.5} ${y - 2} L${x + 5} ${y + 4} L${x - 5} ${y + 4} Z`, '#b07845'),
    rect(x - 7.5, y - 10.5, 15, 3.4, 1.4, '#f2f4f8', true, { 'stroke-width': 1.3 }),
  ].join('');
}

function teapot(x, y, rot) {
  return group(
    `translate(${x} ${y}) rotate(${rot})`,
    line('M-9 -2 Q-16 -6 -19 -12', INK, 5.4),
    line('M-9 -2 Q-16 -6 -19 -12', '#a3d7c2', 2.6),
    circle(10, 1, 5, 'none', true, { stroke: INK, 'stroke-width': 4.2 }),
    circle(10, 1, 5, 'none', false, { stroke: '#a3d7c2', 'stroke-width': 1.6 }),
    shape('M-10 0 C-10 -9 10 -9 10 0 C10 8 -10 8 -10 0 Z', '#a3d7c2'),
    shape('M-4 -7.5 L4 -7.5 L2.5 -10.5 L-2.5 -10.5 Z', '#7fbfa6', { 'stroke-width': 1.2 }),
    line('M-7 1 Q0 4 7 1', '#eaf6f0', 1.3),
  );
}

function teacup(x, y) {
  return [
    shape(`M${x - 7} ${y - 4} Q${x - 7} ${y + 5} ${x} ${y + 5} Q${x + 7} ${y + 5} ${x + 7} ${y - 4} Z`, WHITE, { 'stroke-width': 1.4 }),
    ellipse(x, y - 4, 7, 1.8, '#d9a441', true, { 'stroke-width': 1.2 }),
  ].join('');
}

function wrench(x, y, rot) {
  // an open-ended spanner, handle down into the hand
  return group(
    `translate(${x} ${y}) rotate(${rot})`,
    line('M0 8 L0 -16', INK, 7.4),
    line('M0 8 L0 -16', '#b8c1cc', 4.2),
    shape('M-6.5 -15 C-8 -22 -4 -27 0.5 -27 L-1.5 -22 L1.5 -19 L6.5 -21 C7.5 -16 4 -12 -1 -12.5 Z', '#b8c1cc', { 'stroke-width': 1.4 }),
  );
}

function parcelStack() {
  // two boxes carried in both arms, the upper one smaller, with a tick on the label
  return [
    shape('M38 104 L90 104 L90 128 L38 128 Z', '#d9a166'),
    flat('M60 104 L68 104 L68 128 L60 128 Z', '#efe1c2'),
    line('M60 104 L60 128 M68 104 L68 128', INK, 1),
    shape('M46 86 L80 86 L80 104 L46 104 Z', '#e6b57e'),
    flat('M59.5 86 L66.5 86 L66.5 104 L59.5 104 Z', '#efe1c2'),
    line('M59.5 86 L59.5 104 M66.5 86 L66.5 104', INK, 1),
    rect(71, 110, 14, 10, 1.5, WHITE, true, { 'stroke-width': 1.2 }),
    line('M74.5 115 L77 117.6 L81.6 112.6', '#3aa56b', 1.6),
  ].join('');
}

function tabletChart(x, y, rot) {
  // a tablet held out to the viewer, with a pie chart and bars
  return group(
    `translate(${x} ${y}) rotate(${rot})`,
    rect(-17, -13, 34, 26, 3.2, '#2f3440'),
    rect(-14.5, -10.5, 29, 21, 1.2, WHITE, false),
    circle(-6, 0, 6.5, '#4f86c6', false),
    flat('M-6 0 L-6 -6.5 A6.5 6.5 0 0 1 0.4 1.3 Z', '#ffcc3a'),
    flat('M4 6 h3 v-5 h-3 Z M8.5 6 h3 v-9 h-3 Z', '#e4463f'),
  );
}

function wheelLow() {
  // the steering wheel's upper rim, low in the picture, held with one hand
  return [
    line('M30 128 Q64 100 98 128', INK, 8.4),
    line('M30 128 Q64 100 98 128', '#3d4452', 5.2),
  ].join('');
}

// ---------------------------------------------------------------------------------------------
// The trade's working poses: 02 works hard at the trade's main task, 07 goes calmly about another
// one, with its own silhouette so that the two read apart at the clock page's size.

function workPose(trade, sleeve) {
  const [L, R] = SHOULDER;
  switch (trade) {
    case 'office':
      // typing behind the laptop lid; the hands are on the keyboard
      return {
        back: '',
        arms: arm([L, [30, 110], [40, 120]], sleeve, false) + arm([R, [98, 110], [88, 120]], sleeve, false),
        front: laptop(),
        eyes: [0, 1.2],
      };
    case 'catering':
      return {
        back: '',
        arms:
          arm([L, [30, 108], [37, 116]], sleeve, true) +
          towel() +
          arm([R, [108, 96], [103, 80]], sleeve, true),
        front: tray(),
        over: burst(118, 80, 0, 4, 30, 3),
        eyes: [1.2, 0],
      };
    case 'construction':
      return {
        back: '',
        arms: arm([L, [28, 104], [35, 104]], sleeve, false) + arm([R, [100, 104], [93, 104]], sleeve, false),
        front: plans() + handAt(35.5, 102) + handAt(92.5, 100),
        eyes: [0, 1.6],
      };
    case 'delivery':
      return {
        back: '',
        arms: arm([L, [28, 112], [36, 118]], sleeve, false) + arm([R, [104, 104], [97, 90]], sleeve, false),
        front: parcel() + handAt(48, 116) + phoneFront(98, 84, 8, 'map') + handAt(97, 93),
        over: burst(110, 74, -40, 4, 28, 3),
        eyes: [1.6, 0.6],
      };
    case 'sales':
      return {
        back: '',
        arms: arm([L, [28, 110], [36, 117]], sleeve, false) + arm([R, [108, 88], [92, 66]], sleeve, false),
        front: clipboard() + handAt(36, 117) + phoneFront(95, 60, 18, 'plain') + handAt(93, 67),
        over: burst(106, 48, -40, 4, 30, 3),
        eyes: [-0.8, 1],
      };
    case 'transport':
      return {
        back: '',
        arms: arm([L, [30, 108], [39, 105]], sleeve, false) + arm([R, [98, 108], [89, 105]], sleeve, false),
        front: wheel() + handAt(39, 104) + handAt(89, 104),
        over: line('M18 118 L10 118 M20 110 L12 109 M108 118 L116 118 M106 110 L114 109', '#9aa3b0', 1.8),
        eyes: [0, 0],
      };
  }
  return { back: '', arms: '', front: '', eyes: [0, 0] };
}

function steadyPose(trade, sleeve) {
  const [L, R] = SHOULDER;
  switch (trade) {
    case 'office':
      // reading a document, a coffee in the other hand
      return {
        arms: arm([L, [28, 112], [42, 116]], sleeve, false) + arm([R, [108, 104], [98, 86]], sleeve, false),
        front: paper(48, 110, -8) + handAt(41, 116) + coffeeCup(100, 80) + handAt(98, 87),
        eyes: [-1.4, 1.4],
      };
    case 'catering':
      // pouring tea from a pot into a cup
      return {
        arms: arm([L, [30, 116], [48, 118]], sleeve, false) + arm([R, [110, 104], [97, 89]], sleeve, false),
        front:
          teacup(50, 110) +
          handAt(50, 119) +
          line('M64 85 Q58 92 53 106', '#d9a441', 2) +
          teapot(86, 90, -18) +
          handAt(97, 89),
        eyes: [-1.6, 1.2],
      };
    case 'construction':
      // a spanner raised in one hand, the other on the hip
      return {
        arms: arm([L, [22, 112], [36, 122]], sleeve, false) + arm([R, [112, 96], [104, 80]], sleeve, false),
        front: handAt(36, 121) + wrench(104, 78, 14) + handAt(104, 82),
        eyes: [1.4, -0.8],
      };
    case 'delivery':
      // carrying two parcels in both arms
      return {
        arms: arm([L, [26, 112], [38, 114]], sleeve, false) + arm([R, [102, 112], [90, 114]], sleeve, false),
        front: parcelStack() + handAt(38, 114) + handAt(90, 114),
        eyes: [0, 0.8],
      };
    case 'sales':
      // showing a chart on a tablet and pointing at it
      return {
        arms: arm([L, [28, 114], [48, 118]], sleeve, false) + arm([R, [108, 110], [90, 104]], sleeve, false),
        front: tabletChart(62, 112, 4) + handAt(47, 119) + handAt(89, 104) + line('M84.5 103 L79 101.5', INK, 2.6),
        eyes: [0.2, 1.6],
      };
    case 'transport':
      // one hand on the wheel, checking the route on a phone held up in the other
      return {
        arms: arm([L, [30, 114], [40, 114]], sleeve, false) + arm([R, [108, 100], [98, 84]], sleeve, false),
        front: wheelLow() + handAt(40, 114) + phoneFront(99, 76, 10, 'map') + handAt(98, 86),
        eyes: [1.6, 0.8],
      };
  }
  return { arms: '', front: '', eyes: [0, 0] };
}

// ---------------------------------------------------------------------------------------------
// States: face, pose and props

function stateParts(state, trade, gender) {
  const t = TRADE[trade];
  const sleeve = t.sleeve;
  const [L, R] = SHOULDER;
  const down = () => arm([L, [28, 110], [34, 124]], sleeve) + arm([R, [100, 110], [94, 124]], sleeve);
  switch (state) {
    case '01': // full of energy: a wave, bright eyes and sparkles
      return {
        eyes: 'sparkle',
        brows: 'up',
        mouth: 'grin',
        blush: 0.65,
        arms: arm([L, [28, 110], [34, 124]], sleeve) + arm([R, [112, 98], [110, 70]], sleeve),
        over:
          line('M117 62 Q121 67 119 73 M102 60 Q99 64 100 69', INK, 1.5) +
          sparkle(20, 34, 5.5) +
          sparkle(30, 18, 3.2, '#ffe89a') +
          sparkle(104, 24, 4.2) +
          sparkle(14, 60, 2.8, '#ffe89a'),
      };
    case '02': {
      // working hard: the trade's work with a determined face, effort marks and sweat
      const w = workPose(trade, sleeve);
      return {
        eyes: 'sparkle',
        gaze: w.eyes,
        brows: 'fierce',
        mouth: 'grit',
        blush: 0.7,
        arms: w.arms,
        front: w.front,
        over: (w.over || '') + drop(97, 40, 1, 15) + flame(20, 30, 1.25) + flame(31, 16, 0.8),
      };
    }
    case '03': // slacking off: a phone game and a daydream of fish
      return {
        eyes: 'down',
        gaze: [0, 1.5],
        brows: 'relaxed',
        mouth: 'cat',
        blush: 0.6,
        arms: arm([L, [32, 116], [56, 111]], sleeve, false) + arm([R, [96, 116], [72, 111]], sleeve, false),
        front:
          group('translate(64 106) rotate(-6)', rect(-9, -12, 18, 22, 3, '#ff9fb5'), circle(-5, -8, 1.5, INK, false), fish(0.5, 1, 0.55)) +
          handAt(55.5, 111) +
          handAt(72.5, 109.5),
        over:
          fish(105, 28, 1.05) +
          circle(92, 18, 2.2, '#d6f0ff', true, { 'stroke-width': 1 }) +
          circle(86, 11, 1.5, '#d6f0ff', true, { 'stroke-width': 1 }) +
          line('M14 44 q3 -3 6 0 t6 0', '#8fd0ff', 1.6) +
          line('M10 52 q3 -3 6 0 t6 0', '#8fd0ff', 1.6),
      };
    case '04': // eating: a bowl of rice and chopsticks
      return {
        eyes: 'happy',
        brows: 'up',
        mouth: 'chew',
        blush: 0.75,
        arms: arm([L, [28, 118], [44, 114]], sleeve, false) + arm([R, [104, 110], [84, 96]], sleeve, false),
        front:
          bowl() +
          handAt(43, 114) +
          line('M89 100 L67 84 M91 97 L70 80', '#b07845', 2) +
          ellipse(68.6, 81.6, 2.6, 2.2, WHITE, true, { 'stroke-width': 1 }) +
          handAt(85, 96),
        over: sparkle(100, 62, 3.6, '#ffe89a') + sparkle(22, 58, 3, '#ffe89a'),
      };
    case '05': // resting: eyes closed over a warm drink
      return {
        eyes: 'closed',
        brows: 'relaxed',
        mouth: 'soft',
        blush: 0.55,
        tilt: -6,
        arms: arm([L, [32, 116], [54, 110]], sleeve, false) + arm([R, [96, 116], [74, 110]], sleeve, false),
        front: mug() + handAt(54, 111) + handAt(73.5, 112),
        over: note(103, 40) + note(18, 52, '#6fb0e8'),
      };
    case '06': // sleepy: a big yawn, a hand at the mouth and Zs
      return {
        eyes: 'sleepy',
        brows: 'worried',
        mouth: 'yawn',
        blush: 0.4,
        tilt: 7,
        arms: arm([L, [28, 110], [34, 124]], sleeve) + arm([R, [104, 96], [80, 80]], sleeve),
        over:
          zed(95, 24, 6.4) +
          zed(106, 12, 8.4) +
          zed(87, 36, 4.4) +
          shape('M43 63.5 C44.5 66 45 68 43.5 69 C42 69 41.6 66.8 43 63.5 Z', '#bfe8ff', { 'stroke-width': 1 }),
      };
    case '07': {
      // at work: another of the trade's tasks, with a calm face
      const w = steadyPose(trade, sleeve);
      return {
        eyes: 'open',
        gaze: w.eyes,
        brows: 'normal',
        mouth: 'soft',
        blush: 0.5,
        arms: w.arms,
        front: w.front,
        over: '',
      };
    }
    case '08': // waiting for the end of the day: chin on hand, eyes on the clock
      return {
        eyes: 'side',
        gaze: [2, -1.4],
        brows: 'relaxed',
        mouth: 'pout',
        blush: 0.45,
        tilt: -4,
        arms: arm([L, [40, 124], [53, 86]], sleeve) + arm([R, [100, 110], [94, 124]], sleeve),
        over: wallClock() + line('M116 40 L120 37 M118 46 L123 46 M90 12 L87 9', INK, 1.4),
      };
    case '09': // worn out: slumped, dizzy, sweating, with a gloomy forehead
      return {
        eyes: 'swirl',
        brows: 'worried',
        mouth: 'wavy',
        blush: 0,
        tilt: 8,
        slump: 4,
        gloom: true,
        arms: arm([L, [30, 114], [36, 127]], sleeve) + arm([R, [98, 114], [92, 127]], sleeve),
        over:
          drop(25, 42, 1.1, -20) +
          drop(103, 44, 1.2, 20) +
          drop(30, 66, 0.9, -30) +
          drop(109, 64, 0.8, 25) +
          line('M14 22 q4 -3 8 0', '#9aa3b0', 1.5) +
          line('M104 16 q4 -3 8 0', '#9aa3b0', 1.5),
      };
    case '10': // happy: arms up, big smile, confetti
      return {
        eyes: 'happy',
        brows: 'up',
        mouth: 'grin',
        blush: 0.75,
        back: confetti(),
        arms: arm([L, [14, 94], [20, 62]], sleeve) + arm([R, [114, 94], [108, 62]], sleeve),
        over: sparkle(64, 6, 3.6, '#ffe89a') + burst(20, 56, -90, 5, 38, 3, INK, 1.4) + burst(108, 56, -90, 5, 38, 3, INK, 1.4),
      };
  }
  throw new Error(`unknown state ${state}`);
}

// ---------------------------------------------------------------------------------------------
// The whole picture

export function workerSvg(trade, gender, state) {
  if (!TRADE[trade]) throw new Error(`unknown trade ${trade}`);
  const s = stateParts(state, trade, gender);
  const hatOn = !!HAS_HAT[trade];
  const gaze = s.gaze || [0, 0];

  const face = [
    head(),
    hairShadow(gender, trade),
    s.gloom ? flat('M36 52 C36 34 48 27.5 64 27.5 C80 27.5 92 34 92 52 Z', 'url(#gloom)') : '',
    s.gloom ? line('M48 41 L48 51 M56 40 L56 52 M72 40 L72 52 M80 41 L80 51', '#6b79bd', 1.3) : '',
    s.blush ? blush(s.blush) : '',
    brows(s.brows, HAIR[gender]),
    eye(s.eyes, EYE_X[0], -1, gender, gaze),
    eye(s.eyes, EYE_X[1], 1, gender, gaze),
    mouth(s.mouth, gender),
  ].join('');
  const headGroup = face + hairFront(gender, hatOn) + hat(trade);

  const tilt = s.tilt || 0;
  const slump = s.slump || 0;
  const turn = `rotate(${tilt} 64 84)`;
  const body = [group(turn, hairBack(gender)), outfit(trade, gender), group(turn, headGroup)].join('');

  return [
    '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">',
    '<defs>',
    `<clipPath id="face"><path d="${FACE}"/></clipPath>`,
    s.gloom
      ? '<linearGradient id="gloom" x1="0" y1="0" x2="0" y2="1"><stop offset="0.3" stop-color="#7d8bd0" stop-opacity="0.6"/><stop offset="1" stop-color="#7d8bd0" stop-opacity="0"/></linearGradient>'
      : '',
    '</defs>',
    s.back || '',
    slump ? group(`translate(0 ${slump})`, body) : body,
    s.arms || '',
    s.front || '',
    s.over || '',
    '</svg>',
  ].join('\n');
}
