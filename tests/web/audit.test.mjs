// Lighthouse's mobile audit of the built page in the categories whose outcome does not depend
// on timing: accessibility, best practices and search. The performance score depends on the
// machine's speed; `node audit.mjs` prints it.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {auditBuild, failingAudits, scores} from './audit.mjs';

test('the page passes Lighthouse\'s accessibility, best-practice and search audits', async () => {
  const lhr = await auditBuild(undefined, ['accessibility', 'best-practices', 'seo']);
  const got = scores(lhr);
  const failing = JSON.stringify(failingAudits(lhr), null, 1);
  assert.ok(got.accessibility >= 95, `accessibility ${got.accessibility}: ${failing}`);
  assert.equal(got['best-practices'], 100, failing);
  assert.ok(got.seo >= 95, `search ${got.seo}: ${failing}`);
});
