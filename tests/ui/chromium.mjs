// Debian's Chromium on a fresh profile, at the window size of the app, for tests against browser mode.
import { createRequire } from 'node:module';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const uiDir = process.env.WAGETICK_UI_DIR;
const { chromium } = createRequire(join(uiDir, 'package.json'))('playwright-core');

// Where the suites save their screenshots: the build's test output, unless WAGETICK_SCREENS names
// another folder (scripts/screens points it at docs/screens to refresh the committed ones).
export function screensFolder() {
  const folder = process.env.WAGETICK_SCREENS || join(process.env.WAGETICK_TEST_OUTPUT, 'screens');
  mkdirSync(folder, { recursive: true });
  return folder;
}

export async function launchChromium(options = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'wagetick-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 420, height: 780 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
    ...options,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Runs a test on its own page and closes it even when the test fails.
export async function withPage(context, url, test) {
  const page = await context.newPage();
  await page.goto(url.href);
  try {
    await test(page);
  } finally {
    await page.close();
  }
}
