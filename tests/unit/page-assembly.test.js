// The page build's assembly and its refusals.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  ADAPTER_ELEMENT, inlineScripts, pageProblems, renderPage, scriptDigest, scriptIds,
} from '../../scripts/lib/page-assembly.js';

const TEMPLATE = [
  '<!DOCTYPE html><html><head>',
  '<meta http-equiv="Content-Security-Policy" content="{{content-security-policy}}">',
  '<style nonce="__SHELL_STYLE_NONCE__">{{style}}</style></head>',
  '<body><button id="go" type="button">Go</button><dialog id="box" aria-labelledby="go"></dialog>',
  '{{scripts}}</body></html>',
].join('\n');
const page = (scripts, adapter = true) =>
  renderPage(TEMPLATE, { policy: "default-src 'none';", style: 'p{}', scripts, adapter });

describe('renderPage', () => {
  test('puts four scripts in order, then the adapter element last', () => {
    const html = page(['a()', '', 'c()', 'd()']);
    assert.deepEqual(inlineScripts(html), ['a()', '', 'c()', 'd()']);
    assert.ok(html.indexOf(ADAPTER_ELEMENT) > html.lastIndexOf('</script>') - ADAPTER_ELEMENT.length);
    assert.ok(!page(['', '', '', ''], false).includes('shell-adapter.js'));
  });

  const refused = [
    ['a closing script tag', 'var s = "</script>";', /<\/script/],
    ['a closing tag in other case', 'x("</SCRIPT ")', /<\/script/],
    ['an HTML comment opener', 'a <!-- b', /<!--/],
  ];
  for (const [what, text, message] of refused) {
    test(`refuses a script with ${what}`, () => {
      assert.throws(() => page(['', text, '', '']), message);
    });
  }

  test('refuses a template without a placeholder, a policy of two lines and three scripts', () => {
    assert.throws(() => renderPage('<html></html>', { policy: 'x;', style: '', scripts: ['', '', '', ''] }), /template/);
    assert.throws(() => renderPage(TEMPLATE, { policy: 'a;\nb;', style: '', scripts: ['', '', '', ''] }), /one line/);
    assert.throws(() => page(['', '', '']), /four inline scripts/);
  });

  test('escapes the policy for its attribute and keeps $ patterns literal', () => {
    const html = renderPage(TEMPLATE, { policy: `a "b" $&;`, style: '$1', scripts: ['$&', '', '', ''] });
    assert.ok(html.includes('content="a &quot;b&quot; $&amp;;"'));
    assert.deepEqual(inlineScripts(html)[0], '$&');
    assert.ok(html.includes('>$1</style>'));
  });
});

test('scriptDigest is the base64 sha256 hash source of the UTF-8 text', () => {
  assert.equal(scriptDigest(''), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  assert.equal(scriptDigest('é'), scriptDigest(Buffer.from('é', 'utf8')));
  assert.equal(scriptDigest('x').length, 53);
});

test('scriptIds reads the literal ids of the page lookups', () => {
  const text = 'byId("a"); byId2("b"); x.getElementById("c"); c.click("d"); openPanel("e", "f"); ' +
    'closePanel("g"); elementIds("h",\n  "i"); byId(name); el.click(); other("z");';
  assert.deepEqual([...scriptIds(text)].sort(), ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i']);
});

describe('pageProblems', () => {
  test('a sound page has none', () => {
    assert.deepEqual(pageProblems(page(['', '', '', 'byId("go")']), ['byId("go")']), []);
  });

  const faults = [
    ['a duplicate id', (h) => h.replace('<dialog id="box"', '<dialog id="go"'), [], /id "go" appears 2 times/],
    ['an id only a script knows', (h) => h, ['byId("missing")'], /uses id "missing"/],
    ['a dangling reference', (h) => h.replace('aria-labelledby="go"', 'aria-labelledby="gone"'), [], /names "gone"/],
    ['an inline handler', (h) => h.replace('<button id', '<button onclick="x()" id'), [], /onclick attribute/],
    ['a style attribute', (h) => h.replace('<button id', '<button style="color:red" id'), [], /style attribute/],
    ['a second style element', (h) => h.replace('<body>', '<body><style>p{}</style>'), [], /exactly one <style/],
    ['the nonce placeholder in a script', (h) => h.replace('<script></script>', '<script>n("__SHELL_STYLE_NONCE__")</script>'), [],
      /only in the style element/],
  ];
  for (const [what, change, scripts, message] of faults) {
    test(`finds ${what}`, () => {
      const problems = pageProblems(change(page(['', '', '', ''])), scripts);
      assert.ok(problems.some((p) => message.test(p)), problems.join('; '));
    });
  }

  test('ids inside script text do not count as markup', () => {
    const html = page(['', '', '', 'var s = \' id="ghost"\';']);
    assert.ok(pageProblems(html, ['byId("ghost")']).some((p) => /"ghost"/.test(p)));
  });
});
