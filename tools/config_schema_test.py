#!/usr/bin/env python3
"""The committed schema and the key table of docs/operators.md are what config-schema makes from
the game's key table, and the example configuration passes the schema while bad ones do not.

    config_schema_test.py CONFIG_SCHEMA DOCS_DIR
"""
import json
import subprocess
import sys
from pathlib import Path

import jsonschema


def main():
    tool, docs = sys.argv[1], Path(sys.argv[2])
    made = subprocess.run([tool], check=True, capture_output=True, text=True).stdout
    committed = (docs / "remote-config.schema.json").read_text()
    if made != committed:
        sys.exit("docs/remote-config.schema.json differs from `config-schema` output; "
                 "regenerate it with config-schema > docs/remote-config.schema.json")
    schema = json.loads(committed)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)

    example = json.loads((docs / "remote-config.example.json").read_text())
    errors = [e.message for e in validator.iter_errors(example)]
    if errors:
        sys.exit("the example configuration fails the schema: " + "; ".join(errors))

    bad = [
        {"NumberSerch": 3},
        {"NumberSearch": "5"},
        {"MaxRevive": 3.5},
        {"PercentShowStart": 2},
        {"LevelConfig": {"first": "60:8:8"}},
        {"LevelConfig": {"0": "60:8"}},
        {"LevelCappingVideo": {"0": 2.5}},
        {"AppPromotion": [{"name": "A", "link": "file:///x", "image": "https://a/i.png",
                           "id": "a", "package": "p", "score": 1}]},
    ]
    for config in bad:
        if validator.is_valid(config):
            sys.exit(f"the schema accepts {json.dumps(config)}")

    table = subprocess.run([tool, "--markdown"], check=True, capture_output=True,
                           text=True).stdout
    if table not in (docs / "operators.md").read_text():
        sys.exit("docs/operators.md lacks the key table `config-schema --markdown` prints")
    print("schema, example and key table agree")


if __name__ == "__main__":
    main()
