import assert from 'node:assert/strict';
import { test } from 'node:test';
import { inlineTokens } from './reading-inline.js';

const t = (text) => ({ type: 'text', text });

test('inline forms of the Read view', () => {
  const cases = [
    ['plain', [t('plain')]],
    ['a **bold** word', [t('a '), { type: 'strong', text: 'bold' }, t(' word')]],
    ['__strong__ and _em_', [{ type: 'strong', text: 'strong' }, t(' and '), { type: 'em', text: 'em' }]],
    ['snake_case_name stays', [t('snake_case_name stays')]],
    ['a _word_ here', [t('a '), { type: 'em', text: 'word' }, t(' here')]],
    ['**a*b**', [t('*'), { type: 'em', text: 'a' }, t('b**')]],
    ['`x * y`', [{ type: 'code', text: 'x * y' }]],
    ['see [docs](https://x.test/a)', [t('see '), { type: 'link', text: 'docs', destination: 'https://x.test/a' }]],
    ['[empty]()', [{ type: 'link', text: 'empty', destination: '' }]],
    ['![cat](c.png)', [{ type: 'image', text: 'cat', destination: 'c.png' }]],
    // An image with empty alt text is not a form and stays literal text.
    ['![](c.png)', [t('![](c.png)')]],
    ['*across\nlines*', [t('*across\nlines*')]],
    ['ü_wort_ü', [t('ü_wort_ü')]],
    // Letters beyond the Basic Multilingual Plane are letters as well.
    ['\u{10330}_x_ a_y_\u{10330}', [t('\u{10330}_x_ a_y_\u{10330}')]],
    ['(_x_)', [t('('), { type: 'em', text: 'x' }, t(')')]],
    ['<b>not markup</b>', [t('<b>not markup</b>')]],
  ];
  for (const [input, expected] of cases) assert.deepEqual(inlineTokens(input), expected, input);
});
