# Smaller ones
expect 0 "set takes -.5 as a number" -- set object_destruction -.5 "$sample" -o -
if [ "$(grep -c 'object_destruction, -0.5' "$work/out")" -eq 8 ]; then ok; else bad "set -.5: not every group"; fi
expect 0 "multiply takes -1e0 before -o" -- multiply empathy -1e0 -o "$work/negated.ini" "$fixtures/small.ini"
contains "$work/negated.ini" "empathy_rate = beta_grp, -0.4" "multiply -1e0"
expect 2 "set takes -inf as a value, and it is no number" -- set object_destruction -inf "$sample" -o -
contains "$work/err" 'VALUE: "-inf" is no number' "set -inf"
expect 0 "empathy_rate is a kind" -- set empathy_rate 0.5 "$fixtures/small.ini" -o -
contains "$work/out" "empathy_rate = beta_grp, 0.5" "empathy_rate is a kind"
expect 0 "export-json -o" -- export-json "$fixtures/small.ini" -o "$work/small.json"
contains "$work/small.json" '"name": "gamma_Ä_grp"' "export-json -o"
if [ ! -s "$work/out" ]; then ok; else bad "export-json -o also printed"; fi
printf '[RepChangeEffects]\r\ngroup = x,y\r\n[RepChangeEffects]\r\ngroup = b\r\n' >"$work/comma.ini"
expect 1 "lint: a comma in a name at its group line" -- lint "$work/comma.ini"
contains "$work/out" 'comma.ini:2: warning: group name "x,y" holds a comma' "lint: a comma in a name at its group line"
printf 'group,object_destruction,random_mission_success,random_mission_failure,random_mission_abortion,alpha_grp,beta_grp\r\nbeta_grp,,,,,0.5,0.25\r\n' >"$work/self.csv"
expect 1 "import-csv refuses a filled cell towards a group itself" -- import-csv "$fixtures/small.ini" "$work/self.csv" -o "$work/self.ini"
contains "$work/err" 'the cell of group "beta_grp" towards itself must be empty' "import-csv self cell"
contains "$work/err" '(file "'"$work/self.csv"'", line 2, column 7)' "import-csv self cell"
if [ ! -e "$work/self.ini" ]; then ok; else bad "import-csv self cell wrote its output"; fi
