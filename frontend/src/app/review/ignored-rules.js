// The article's ignored rules: the two lists (review options and Settings)
// with a Restore button per rule, and restoring one.
import { byId } from '../common/dom.js';
import { announce } from '../common/page-cycle.js';
import { page } from '../common/page-state.js';
import { materialProblem } from './material-problem.js';
import { runAnalysis } from './analysis.js';
import { ruleLabel } from './rule-labels.js';

const ignoredIds = () => (Array.isArray(page.state.ignoredRuleIds) ? page.state.ignoredRuleIds : []);

function ruleItem(id) {
  const item = document.createElement('li');
  const label = document.createElement('span');
  label.textContent = ruleLabel(id);
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'ignored-rule';
  button.textContent = 'Restore';
  button.setAttribute('aria-label', `Restore rule ${ruleLabel(id)}`);
  button.addEventListener('click', () => restoreFrom(button, id));
  item.append(label, button);
  return item;
}

export function renderIgnoredRules() {
  const ids = ignoredIds();
  byId("ignoredRulesCount").textContent = ids.length ? `(${ids.length})` : '';
  byId("reviewIgnoredRules").hidden = !ids.length;
  const settingsList = byId("settingsIgnoredRulesList");
  const reviewList = byId("reviewIgnoredRulesList");
  settingsList.replaceChildren(...ids.map(ruleItem));
  reviewList.replaceChildren(...ids.map(ruleItem));
  if (!ids.length) {
    const none = document.createElement('li');
    none.className = 'muted';
    none.textContent = 'No rules are ignored for this article.';
    settingsList.append(none);
  }
}

export function restoreIgnoredRule(ruleId) {
  if (page.transitioning || page.closePending || page.composing || materialProblem(page.state)) return false;
  const ids = ignoredIds();
  if (!ids.includes(ruleId)) return false;
  page.state.ignoredRuleIds = ids.filter((id) => id !== ruleId);
  announce('material', { stamped: true });
  renderIgnoredRules();
  runAnalysis();
  byId("srStatus").textContent = `Restored rule: ${ruleLabel(ruleId)}.`;
  return true;
}

// The pressed button goes with its row; the focus moves to the row that
// took its place, else to the dialog's Close button.
function restoreFrom(button, ruleId) {
  const list = button.closest('ul');
  const at = [...list.querySelectorAll('button')].indexOf(button);
  if (!restoreIgnoredRule(ruleId)) return;
  const buttons = list.querySelectorAll('button');
  const next = buttons[Math.min(at, buttons.length - 1)];
  const dialog = list.closest('dialog');
  const fallback = dialog && dialog.querySelector('[data-close]');
  if (next) next.focus();
  else if (fallback) fallback.focus();
}
