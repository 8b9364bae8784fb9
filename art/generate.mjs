// Regenerates every committed picture from the vector drawings in this folder:
//   assets/workers/{trade}/{id}-{gender}-{name}.webp   the 120 worker illustrations
//   docs/workers.png                                   the labelled contact sheet
//   icons/*                                            the application icons
//
// Run through `art/generate` (which installs the Debian tools it uses when they are missing).
// Tools: rsvg-convert (librsvg2-bin) draws SVG to PNG, cwebp and dwebp (webp) encode and decode
// WebP, pngquant shrinks the contact sheet; the contact sheet's labels use WenQuanYi Micro Hei.

import { execFile } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { GENDERS, STATES, TRADES, workerSvg } from './worker.mjs';
import { markSvg } from './mark.mjs';
import { icns, ico } from './containers.mjs';

const run = promisify(execFile);
const top = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const tmp = mkdtempSync(join(tmpdir(), 'wagetick-art-'));

// WebP settings: near-lossless (edges stay crisp, flat colours stay flat, and the background stays
// exactly transparent), the strongest compression effort. The same inputs give the same bytes.
const CWEBP = ['-quiet', '-lossless', '-z', '9', '-near_lossless', '60', '-metadata', 'none'];

const TRADE_LABEL = {
  office: '办公室 office',
  catering: '餐饮 catering',
  construction: '建筑 construction',
  delivery: '外卖 delivery',
  sales: '销售 sales',
  transport: '司机 transport',
};

async function pool(jobs, width = 4) {
  let next = 0;
  const workers = Array.from({ length: width }, async () => {
    while (next < jobs.length) {
      const job = jobs[next++];
      await job();
    }
  });
  await Promise.all(workers);
}

async function svgToPng(svg, png, size) {
  const src = `${png}.svg`;
  writeFileSync(src, svg);
  await run('rsvg-convert', ['-w', String(size), '-h', String(size), '-o', png, src]);
}

async function workers() {
  const jobs = [];
  const renders = [];
  for (const trade of TRADES) {
    mkdirSync(join(top, 'assets/workers', trade), { recursive: true });
    for (const gender of GENDERS) {
      for (const [id, name] of STATES) {
        const rel = `assets/workers/${trade}/${id}-${gender}-${name}.webp`;
        const png = join(tmp, `${trade}-${gender}-${id}.png`);
        const back = join(tmp, `${trade}-${gender}-${id}.decoded.png`);
        renders.push({ trade, gender, id, name, rel, back });
        jobs.push(async () => {
          await svgToPng(workerSvg(trade, gender, id), png, 128);
          await run('cwebp', [...CWEBP, png, '-o', join(top, rel)]);
          await run('dwebp', ['-quiet', join(top, rel), '-o', back]);
        });
      }
    }
  }
  await pool(jobs);
  const total = renders.reduce((sum, r) => sum + statSync(join(top, r.rel)).size, 0);
  console.log(`workers: ${renders.length} pictures, ${total} bytes`);
  return renders;
}

// All 120 pictures in a grid: one row per trade and gender, one column per state.
async function contactSheet(renders) {
  const cell = 128;
  const gap = 12;
  const left = 168;
  const headH = 84;
  const labelH = 0;
  const cols = STATES.length;
  const rows = TRADES.length * GENDERS.length;
  const width = left + cols * (cell + gap) + gap;
  const height = headH + rows * (cell + gap + labelH) + gap + 24;
  const font = "font-family=\"WenQuanYi Micro Hei, sans-serif\"";
  const parts = [
    `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="${width}" height="${height}">`,
    `<rect width="${width}" height="${height}" fill="#f7f3ec"/>`,
    `<text x="${gap + 4}" y="32" ${font} font-size="22" font-weight="bold" fill="#3e2c27">Wagetick 打工人 · 120</text>`,
  ];
  STATES.forEach(([id, name], c) => {
    const x = left + c * (cell + gap) + cell / 2;
    parts.push(`<text x="${x}" y="${headH - 10}" text-anchor="middle" ${font} font-size="17" fill="#3e2c27">${id} ${name}</text>`);
  });
  let r = 0;
  for (const trade of TRADES) {
    for (const gender of GENDERS) {
      const y = headH + r * (cell + gap + labelH);
      parts.push(`<rect x="${gap / 2}" y="${y - gap / 2 + 2}" width="${width - gap}" height="${cell + gap - 4}" rx="10" fill="${r % 2 ? '#efe7da' : '#fbf8f3'}"/>`);
      parts.push(`<text x="${gap + 4}" y="${y + cell / 2 - 4}" ${font} font-size="17" fill="#3e2c27">${TRADE_LABEL[trade]}</text>`);
      parts.push(`<text x="${gap + 4}" y="${y + cell / 2 + 20}" ${font} font-size="17" fill="#8a6f63">${gender}</text>`);
      STATES.forEach(([id], c) => {
        const pic = renders.find((p) => p.trade === trade && p.gender === gender && p.id === id);
        const data = readFileSync(pic.back).toString('base64');
        const x = left + c * (cell + gap);
        parts.push(`<image x="${x}" y="${y}" width="${cell}" height="${cell}" xlink:href="data:image/png;base64,${data}"/>`);
      });
      r++;
    }
  }
  parts.push(`<text x="${gap + 4}" y="${height - 12}" ${font} font-size="13" fill="#8a6f63">assets/workers/{trade}/{id}-{gender}-{name}.webp · regenerate with art/generate</text>`);
  parts.push('</svg>');
  const src = join(tmp, 'sheet.svg');
  const png = join(tmp, 'sheet.png');
  writeFileSync(src, parts.join('\n'));
  await run('rsvg-convert', ['-o', png, src], { maxBuffer: 1 << 26 });
  mkdirSync(join(top, 'docs'), { recursive: true });
  const out = join(top, 'docs/workers.png');
  await run('pngquant', ['--force', '--speed', '1', '--quality', '70-95', '--strip', '--output', out, '256', png]);
  console.log(`contact sheet: docs/workers.png, ${width} x ${height}, ${statSync(out).size} bytes`);
}

// The application icons, drawn from one mark. Small sizes use the mark's simplified form.
async function icons() {
  mkdirSync(join(top, 'icons'), { recursive: true });
  const sizes = [16, 32, 48, 64, 128, 256, 512, 1024];
  const png = {};
  await pool(
    sizes.map((size) => async () => {
      const file = join(tmp, `icon-${size}.png`);
      await svgToPng(markSvg(size), file, size);
      png[size] = readFileSync(file);
    }),
  );
  writeFileSync(join(top, 'icons/32x32.png'), png[32]);
  writeFileSync(join(top, 'icons/128x128.png'), png[128]);
  writeFileSync(join(top, 'icons/128x128@2x.png'), png[256]);
  writeFileSync(join(top, 'icons/icon.icns'), icns(png));
  writeFileSync(join(top, 'icons/icon.ico'), ico(png, [16, 32, 48, 64, 256]));
  console.log('icons: icons/32x32.png, 128x128.png, 128x128@2x.png, icon.icns, icon.ico');
}

try {
  const only = process.argv[2];
  if (!only || only === 'workers' || only === 'sheet') {
    const renders = await workers();
    await contactSheet(renders);
  }
  if (!only || only === 'icons') await icons();
} finally {
  rmSync(tmp, { recursive: true, force: true });
}
