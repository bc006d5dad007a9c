#!/usr/bin/env bash
# Writes the two packaged save-document templates from the tables below:
#   Resources/comvarneskdovrakel.xml  (the save file, reinstalled at every start)
#   Resources/PermanentData.xml       (the durable copy, installed once)
# The generated files are checked in; edit the tables here and run this again.
#
# Usage: tools/templates/make_templates.sh [output-folder]   (default: the package's Resources/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../../Resources}"
mkdir -p "$out"

# Numbers and switches are stored as base64 of their text.
b64() { printf '%s' "$1" | base64 -w0; }

# The level children of an attribute whose levels carry a value (coin) and a price (sjCoin).
coin_levels() {
    local id value cost effect effectY
    while IFS='|' read -r id value cost effect effectY; do
        echo "    <level id=\"$(b64 "$id")\">"
        echo "      <coin>$(b64 "$value")</coin>"
        echo "      <sjCoin>$(b64 "$cost")</sjCoin>"
        echo "      <effect>$(esc "$effect")</effect>"
        echo "      <effectY>$(esc "$effectY")</effectY>"
        echo "    </level>"
    done <<<"$1"
}

esc() {
    local s="$1"
    s="${s//&/&amp;}"
    s="${s//</&lt;}"
    s="${s//>/&gt;}"
    s="${s//\"/&quot;}"
    printf '%s' "$s"
}

# ------------------------------------------------------------------ counters
# The 31 durable counters, in the same order in TotalData and TotalSingle (the merge pairs them by name).
DURABLE=(
    LJTotalFHTimes LJTotalGetFHZTimes LJTotalGetCLTimes LJTotalGetBXTimes LJTotalGetZTQTimes LJTotalZSW
    HighGetCoin HighScore HighScoreCoin ALLTotalSCore ALLTotalSpace ALLTotalCoin AllTotalSMKS TotalDianshu
    TotalFHtimes TotalScore Totallevel Totalcoin Totalspace TotalZSW TotalUseSMKSFHnum TotalgetFHZnum
    TotalgetTGQnum TotalgetCLnum TotalgetBXnum TotalgetSMKSnum TotalUSEfyqtKQFHZnum TotalUSEhjqKQTJQtnum
    TotalUSEclqtGetCoin TotalUSEfhqtGetCoin TotalUSEryqtGospace
)
# Per-run counters, save file only.
PER_RUN=(
    CurrentFHtimes CurrentScore Currentcoin Currentspace CurrentZSW CurrentUseSMKSFHnum
    CurrentUSEfyqtKQFHZnum CurrentUSEhjqKQTJQtnum CurrentUSEclqtGetCoin CurrentUSEfhqtGetCoin
    CurrentUSEryqtGospace
)
# A new player starts at rank 1 with everything else at 0.
start_value() { [[ "$1" == Totallevel ]] && echo 1 || echo 0; }

# ------------------------------------------------------------------ submarines
# element|free-unlock rank|unlock price. Submarine 0 is owned from the start.
SHIPS="\
PTLevel|1|0
FYLevel|2|5000
HJLevel|4|15000
CLLevel|6|30000
FHLevel|8|50000
SZLevel|10|100000"

# element|level|skill value|price of reaching the level|effect|effectY
# Skill values: seconds for the shield, magnet and double-coin skills (the last 2 s blink), travel
# for the rocket dash (a multiple of 50; 100 travel per second at full boost). The plain and the dice
# submarines have no value of their own: the dice submarine borrows the drawn submarine's.
SHIP_LEVELS="\
PTLevel|0|0|0|普通潜艇，没有技能|Standard hull, no skill
PTLevel|1|0|0|普通潜艇，没有技能|Standard hull, no skill
PTLevel|2|0|0|普通潜艇，没有技能|Standard hull, no skill
PTLevel|3|0|0|普通潜艇，没有技能|Standard hull, no skill
PTLevel|4|0|0|普通潜艇，没有技能|Standard hull, no skill
PTLevel|5|0|0|普通潜艇，没有技能|Standard hull, no skill
FYLevel|0|6|0|技能：护盾保护6秒|Skill: shield for 6 s
FYLevel|1|7|1000|技能：护盾保护7秒|Skill: shield for 7 s
FYLevel|2|8|2000|技能：护盾保护8秒|Skill: shield for 8 s
FYLevel|3|10|4000|技能：护盾保护10秒|Skill: shield for 10 s
FYLevel|4|12|6000|技能：护盾保护12秒|Skill: shield for 12 s
FYLevel|5|15|10000|技能：护盾保护15秒|Skill: shield for 15 s
HJLevel|0|300|0|技能：火箭冲刺3秒|Skill: rocket dash for 3 s
HJLevel|1|400|2000|技能：火箭冲刺4秒|Skill: rocket dash for 4 s
HJLevel|2|500|4000|技能：火箭冲刺5秒|Skill: rocket dash for 5 s
HJLevel|3|600|6000|技能：火箭冲刺6秒|Skill: rocket dash for 6 s
HJLevel|4|800|8000|技能：火箭冲刺8秒|Skill: rocket dash for 8 s
HJLevel|5|1000|15000|技能：火箭冲刺10秒|Skill: rocket dash for 10 s
CLLevel|0|6|0|技能：磁力吸金6秒|Skill: coin magnet for 6 s
CLLevel|1|7|2000|技能：磁力吸金7秒|Skill: coin magnet for 7 s
CLLevel|2|8|5000|技能：磁力吸金8秒|Skill: coin magnet for 8 s
CLLevel|3|10|8000|技能：磁力吸金10秒|Skill: coin magnet for 10 s
CLLevel|4|12|15000|技能：磁力吸金12秒|Skill: coin magnet for 12 s
CLLevel|5|15|20000|技能：磁力吸金15秒|Skill: coin magnet for 15 s
FHLevel|0|6|0|技能：金币翻倍6秒|Skill: double coins for 6 s
FHLevel|1|7|2000|技能：金币翻倍7秒|Skill: double coins for 7 s
FHLevel|2|8|5000|技能：金币翻倍8秒|Skill: double coins for 8 s
FHLevel|3|10|8000|技能：金币翻倍10秒|Skill: double coins for 10 s
FHLevel|4|12|15000|技能：金币翻倍12秒|Skill: double coins for 12 s
FHLevel|5|15|20000|技能：金币翻倍15秒|Skill: double coins for 15 s
SZLevel|0|0|0|技能：随机技能，每次使用得1个神秘矿石|Skill: a random skill, +1 SMKS per use
SZLevel|1|0|0|技能：随机技能，每次使用得1个神秘矿石|Skill: a random skill, +1 SMKS per use
SZLevel|2|0|0|技能：随机技能，每次使用得1个神秘矿石|Skill: a random skill, +1 SMKS per use
SZLevel|3|0|0|技能：随机技能，每次使用得1个神秘矿石|Skill: a random skill, +1 SMKS per use
SZLevel|4|0|0|技能：随机技能，每次使用得1个神秘矿石|Skill: a random skill, +1 SMKS per use
SZLevel|5|0|0|技能：随机技能，每次使用得1个神秘矿石|Skill: a random skill, +1 SMKS per use"

# ------------------------------------------------------------------ attributes
# Energy bar: level|coins that charge the skill|price|effect|effectY
NLC_LEVELS="\
0|100|0|收集100个金币充满能量|Skill charges with 100 coins
1|90|5000|收集90个金币充满能量|Skill charges with 90 coins
2|80|8000|收集80个金币充满能量|Skill charges with 80 coins
3|70|15000|收集70个金币充满能量|Skill charges with 70 coins
4|60|20000|收集60个金币充满能量|Skill charges with 60 coins
5|50|30000|收集50个金币充满能量|Skill charges with 50 coins"

# Lucky star: level|power-up chance in percent per roll|price|effect|effectY
XYX_LEVELS="\
0|20|0|道具出现几率20%|Power-up chance 20%
1|25|4000|道具出现几率25%|Power-up chance 25%
2|30|8000|道具出现几率30%|Power-up chance 30%
3|35|12000|道具出现几率35%|Power-up chance 35%
4|40|20000|道具出现几率40%|Power-up chance 40%
5|50|25000|道具出现几率50%|Power-up chance 50%"

# Blessing: level|price|effect|effectY. Level L keeps the first L+1 revives of a run at 1 SMKS;
# after that each revive costs twice the last.
SCF_LEVELS="\
0|0|复活花费逐次翻倍|Each revive costs twice the last
1|8000|前2次复活只需1个神秘矿石|First 2 revives cost 1 SMKS
2|15000|前3次复活只需1个神秘矿石|First 3 revives cost 1 SMKS
3|25000|前4次复活只需1个神秘矿石|First 4 revives cost 1 SMKS
4|40000|前5次复活只需1个神秘矿石|First 5 revives cost 1 SMKS
5|60000|前6次复活只需1个神秘矿石|First 6 revives cost 1 SMKS"

# ------------------------------------------------------------------ tasks
# One task per type, in type order. type|goal shown after "/"|taskString|taskStringY
# The goal is the number the type's completion test compares with.
TASKS="\
1|100|单局收集100金币|Collect 100 coins in one run
2|1|单局复活1次|Revive once in one run
3|1000|累计收集1000金币|Collect 1000 coins in total
4|2000|累计航行2000米|Travel 2000 m in total
5|1000|单局航行1000米|Travel 1000 m in one run
6|3|单局使用防御潜艇技能3次|Use the Guardian skill 3 times in one run
7|200|单局收集200金币|Collect 200 coins in one run
8|5|累计拾取5个护盾|Pick up 5 shields
9|500|不吃金币航行500米|Travel 500 m without a coin
10|300|不撞海洋生物航行300米|Travel 300 m without hitting a fish
11|5|单局撞到5条海洋生物|Hit 5 fish in one run
12|500|单局收集500金币|Collect 500 coins in one run
13|1500|单局航行1500米|Travel 1500 m in one run
14|2000|累计收集2000金币|Collect 2000 coins in total
15|10|累计使用防御潜艇技能10次|Use the Guardian skill 10 times
16|1000|单局收集1000金币|Collect 1000 coins in one run
17|2000|单局航行2000米|Travel 2000 m in one run
18|3|单局使用火箭潜艇技能3次|Use the Rocket skill 3 times in one run
19|750|不吃金币航行750米|Travel 750 m without a coin
20|500|不撞海洋生物航行500米|Travel 500 m without hitting a fish
21|10|单局撞到10条海洋生物|Hit 10 fish in one run
22|5000|累计航行5000米|Travel 5000 m in total
23|5|累计拾取5个加速道具|Pick up 5 boosts
24|10|累计使用火箭潜艇技能10次|Use the Rocket skill 10 times
25|5000|累计收集5000金币|Collect 5000 coins in total
26|4|单局复活4次|Revive 4 times in one run
27|2000|单局收集2000金币|Collect 2000 coins in one run
28|1000|不吃金币航行1000米|Travel 1000 m without a coin
29|50|累计撞到50条海洋生物|Hit 50 fish in total
30|5|累计复活5次|Revive 5 times in total
31|5|再拾取5个加速道具|Pick up 5 more boosts
32|8000|累计收集8000金币|Collect 8000 coins in total
33|2000|驾驶骰子潜艇单局航行2000米|Travel 2000 m in one run in the Dice
34|15|单局撞到15条海洋生物|Hit 15 fish in one run
35|10000|累计航行10000米|Travel 10000 m in total
36|2000|单局在磁力技能中获得2000金币|Earn 2000 coins in one run with the Magnet skill
37|5|累计拾取5个磁铁|Pick up 5 magnets
38|2500|单局航行2500米|Travel 2500 m in one run
39|10000|累计收集10000金币|Collect 10000 coins in total
40|5|累计拾取5个宝箱|Pick up 5 treasure chests
41|3000|单局收集3000金币|Collect 3000 coins in one run
42|2000|单局在翻倍技能中获得2000金币|Earn 2000 coins in one run with the Tycoon skill
43|20|累计复活20次|Revive 20 times in total
44|5000|单局航行5000米|Travel 5000 m in one run
45|20|单局撞到20条海洋生物|Hit 20 fish in one run
46|75|累计撞到75条海洋生物|Hit 75 fish in total
47|20000|在磁力技能中累计获得20000金币|Earn 20000 coins with the Magnet skill
48|20000|累计航行20000米|Travel 20000 m in total
49|20000|累计收集20000金币|Collect 20000 coins in total
50|100|累计撞到100条海洋生物|Hit 100 fish in total
51|5|累计拾取5个神秘矿石|Pick up 5 SMKS
52|8000|单局航行8000米|Travel 8000 m in one run
53|40|累计复活40次|Revive 40 times in total
54|30|单局撞到30条海洋生物|Hit 30 fish in one run
55|30000|在翻倍技能中累计获得30000金币|Earn 30000 coins with the Tycoon skill
56|50000|累计航行50000米|Travel 50000 m in total
57|50000|驾驶骰子潜艇累计航行50000米|Travel 50000 m in the Dice
58|8|单局复活8次|Revive 8 times in one run
59|50000|累计收集50000金币|Collect 50000 coins in total
60|10000|单局航行10000米|Travel 10000 m in one run"

# ------------------------------------------------------------------ achievements
# id|label|labelY, ids ascending.
ACHIEVEMENTS="\
1|解锁防御潜艇|Unlock the Guardian
2|解锁火箭潜艇|Unlock the Rocket
3|解锁磁力潜艇|Unlock the Magnet
4|解锁富豪潜艇|Unlock the Tycoon
5|解锁骰子潜艇|Unlock the Dice
6|第一次解锁特殊潜艇|Unlock your first special submarine
7|升级防御潜艇|Upgrade the Guardian
8|升级火箭潜艇|Upgrade the Rocket
9|升级磁力潜艇|Upgrade the Magnet
10|升级富豪潜艇|Upgrade the Tycoon
11|升级能量槽|Upgrade the Energy Bar
12|升级幸运星|Upgrade the Lucky Star
13|升级圣赐福|Upgrade the Blessing
14|防御潜艇升到满级|Max out the Guardian
15|火箭潜艇升到满级|Max out the Rocket
16|磁力潜艇升到满级|Max out the Magnet
17|富豪潜艇升到满级|Max out the Tycoon
18|能量槽升到满级|Max out the Energy Bar
19|幸运星升到满级|Max out the Lucky Star
20|圣赐福升到满级|Max out the Blessing
21|拥有1500金币|Hold 1,500 coins
22|拥有10500金币|Hold 10,500 coins
23|拥有200500金币|Hold 200,500 coins
24|拥有500500金币|Hold 500,500 coins
25|拥有1000500金币|Hold 1,000,500 coins
26|累计航行10000米|Travel 10,000 m in total
27|累计航行50000米|Travel 50,000 m in total
28|累计航行100000米|Travel 100,000 m in total
29|累计航行1000000米|Travel 1,000,000 m in total
30|单局航行1000米|Travel 1,000 m in one run
31|单局航行3000米|Travel 3,000 m in one run
32|单局航行5000米|Travel 5,000 m in one run
33|单局航行8000米|Travel 8,000 m in one run
34|单局航行10000米|Travel 10,000 m in one run
35|单局航行20000米|Travel 20,000 m in one run"

# ------------------------------------------------------------------ captions
# group|caption|text. Groups stand in this order; each group's captions in the order listed.
CAPTIONS="\
MainSceneZ|GAMES|点击屏幕开始游戏
MainSceneZ|SJ|升级
MainSceneZ|RW|任务
MainSceneZ|SD|商店
MainSceneZ|ZZ|关于
ROLLTITLES|RUN0|按住屏幕潜艇上浮，松开潜艇下沉。
ROLLTITLES|RUN1|小心海底的柱子、鱼雷和激光！
ROLLTITLES|RUN2|看到警告标志，鱼雷马上就要来了！
ROLLTITLES|RUN3|撞到海洋生物不会受伤，有些任务还需要它们。
ROLLTITLES|RUN4|护盾能帮你挡住一次致命的撞击。
ROLLTITLES|RUN5|拾取加速道具，潜艇会高速冲刺一段距离。
ROLLTITLES|RUN6|磁铁会把附近的金币都吸过来。
ROLLTITLES|RUN7|每个宝箱里都有300金币。
ROLLTITLES|RUN8|神秘矿石可以让你在撞毁后复活。
ROLLTITLES|RUN9|收集金币为潜艇技能充能，充满后点击技能按钮发动。
ROLLTITLES|RUN10|完成任务可以提升等级，并获得金币和神秘矿石奖励。
ROLLTITLES|RUN11|等级提升后，新的潜艇会免费解锁。
ROLLTITLES|RUN12|升级幸运星，道具会出现得更频繁。
ROLLTITLES|RUN13|升级圣赐福，复活花费的神秘矿石更少。
OUT|OK|确定
OUT|CANCLE|取消
OUT|OUTOR|确定要退出游戏吗？
OUT|TITLE0|神秘矿石不足！
OUT|TITLE1|金币不足！
OUT|TITLE2|是否前往商店？
OUT|TITLE3|解锁任意一艘特殊潜艇后开放
OUT|TITLE4|该潜艇已经出战
UpdateSceneZ|BACK|返回
UpdateSceneZ|LEVEL|等级：
UpdateSceneZ|JIESUO|解锁
UpdateSceneZ|ATTRIBUTE|属性升级
VERSION|WHO|关于我们
VERSION|GAMEVERSION|游戏版本：
VERSION|PLAN|游戏策划：Varnesk 工作室
VERSION|PRJ|程序开发：Varnesk 工作室
VERSION|ART|美术设计：Varnesk 工作室
VERSION|MUSIC|音乐音效：Varnesk 工作室
VERSION|OWN|版权所有：Varnesk
VERSION|CONNECT|官方网站：www.varnesk.example
VERSION|EMAIN|联系邮箱：support@varnesk.example
UPDATESCENE|LEVELJS|解锁价格：
UPDATESCENE|LEVEL0|普通潜艇
UPDATESCENE|LEVEL1|防御潜艇
UPDATESCENE|LEVEL2|火箭潜艇
UPDATESCENE|LEVEL3|磁力潜艇
UPDATESCENE|LEVEL4|富豪潜艇
UPDATESCENE|LEVEL5|骰子潜艇
ONCEAGINSCENE|AGIN|再来一次
ONCEAGINSCENE|LEVEL|升级
ONCEAGINSCENE|PAGE|主菜单
ONCEAGINSCENE|CURRENTTASK|当前任务
ONCEAGINSCENE|BEST|最佳纪录
ONCEAGINSCENE|THISCURRENT|本次成绩
ONCEAGINSCENE|MORE|恭喜获得2个神秘矿石！
ONCEAGINSCENE|SHARE|分享
ONCEAGINSCENE|BACK|返回
PASESCENE|TITLE|暂停
PASESCENE|LEVEL|等级：
PASESCENE|CURRENTTASK|当前任务
PASESCENE|OUT|退出
PASESCENE|RESTART|重新开始
PASESCENE|GO|继续
TASKCOMPLE|BACK|继续
TASKCOMPLE|ACOUNT|获得金币：
CCONGRATION|CURRENT|等级
CCONGRATION|TITLE|恭喜升级！
CCONGRATION|BACK|继续
CCONGRATION|GOLEVEL|去升级
CCONGRATION|LEVEL2|获得防御潜艇
CCONGRATION|LEVEL3|获得火箭潜艇
CCONGRATION|LEVEL4|获得磁力潜艇
CCONGRATION|LEVEL5|获得富豪潜艇
CCONGRATION|LEVEL6|获得骰子潜艇
COINSHOP|BTITLE|金币商店
COINSHOP|BACK|返回
COINSHOP|MOREJIFEN|免费金币
TASK|BACK|返回
TASK|TASKCURRENT|当前任务
TASK|TASKHAVED|已完成
TASK|CHENGJIU|成就
TASK|SEFTOTAL|统计
CJ|num2|累计航行距离：
CJ|num3|拥有金币：
CJ|num4|拥有神秘矿石：
CJ|num5|累计复活次数：
CJ|num6|当前等级：
CJ|num7|累计拾取护盾：
CJ|num8|累计拾取加速：
CJ|num9|累计拾取磁铁：
CJ|num10|累计拾取宝箱：
CJ|num11|累计撞到海洋生物：
GAMEMAIN|BESTTITLE|最佳纪录
REVIVE|LIVE|复活
REVIVE|SKIP|跳过"

F=$(b64 false)
T=$(b64 true)
HEADER='<?xml version="1.0" encoding="UTF-8"?>
<!-- Generated by tools/templates/make_templates.sh: edit the tables there and run it again. -->'

# Submarine attributes shared by both documents: selected/unlocked for submarine 0 only.
ship_attributes() {  # name rank
    local sel=$F
    [[ "$1" == PTLevel ]] && sel=$T
    printf 'isSelected="%s" isUsed="%s" Totallevle="%s" sefLevel="%s" isFist="%s"' \
        "$sel" "$sel" "$(b64 "$2")" "$(b64 0)" "$(b64 0)"
}

write_save() {
    echo "$HEADER"
    echo "<SaveData>"

    echo "  <TotalSingle>"
    local key
    for key in "${DURABLE[@]}"; do echo "    <$key>$(b64 "$(start_value "$key")")</$key>"; done
    for key in "${PER_RUN[@]}"; do echo "    <$key>$(b64 0)</$key>"; done
    echo "  </TotalSingle>"

    local name rank price ship id value cost effect effectY
    while IFS='|' read -r name rank price; do
        echo "  <$name $(ship_attributes "$name" "$rank") UnlockCoin=\"$(b64 "$price")\">"
        while IFS='|' read -r ship id value cost effect effectY; do
            [[ "$ship" == "$name" ]] || continue
            echo "    <level id=\"$(b64 "$id")\">"
            echo "      <xGuo>$(b64 "$value")</xGuo>"
            echo "      <coin>$(b64 "$cost")</coin>"
            echo "      <effect>$(esc "$effect")</effect>"
            echo "      <effectY>$(esc "$effectY")</effectY>"
            echo "    </level>"
        done <<<"$SHIP_LEVELS"
        echo "  </$name>"
    done <<<"$SHIPS"

    echo "  <NLCLevel isUsed=\"$F\" sefLevel=\"$(b64 0)\">"
    coin_levels "$NLC_LEVELS"
    echo "  </NLCLevel>"

    echo "  <XYXLevel sefLevel=\"$(b64 0)\">"
    coin_levels "$XYX_LEVELS"
    echo "  </XYXLevel>"

    echo "  <SCFLevel sefLevel=\"$(b64 0)\">"
    while IFS='|' read -r id cost effect effectY; do
        echo "    <level id=\"$(b64 "$id")\">"
        echo "      <sjCoin>$(b64 "$cost")</sjCoin>"
        echo "      <effect>$(esc "$effect")</effect>"
        echo "      <effectY>$(esc "$effectY")</effectY>"
        echo "    </level>"
    done <<<"$SCF_LEVELS"
    echo "  </SCFLevel>"

    echo "  <RWTX>"
    local type goal text textY
    while IFS='|' read -r type goal text textY; do
        echo "    <task id=\"$(b64 "$type")\" isHav=\"$F\">"
        echo "      <taskString>$(esc "$text")</taskString>"
        echo "      <taskStringY>$(esc "$textY")</taskStringY>"
        echo "      <value>$goal</value>"
        echo "    </task>"
    done <<<"$TASKS"
    echo "  </RWTX>"

    echo "  <CJTX>"
    local label labelY
    while IFS='|' read -r id label labelY; do
        echo "    <achieve id=\"$(b64 "$id")\" isHaved=\"$F\">"
        echo "      <label>$(esc "$label")</label>"
        echo "      <labelY>$(esc "$labelY")</labelY>"
        echo "    </achieve>"
    done <<<"$ACHIEVEMENTS"
    echo "  </CJTX>"

    local group caption open=""
    while IFS='|' read -r group caption text; do
        if [[ "$group" != "$open" ]]; then
            [[ -n "$open" ]] && echo "  </$open>"
            echo "  <$group>"
            open=$group
        fi
        echo "    <$caption>$(esc "$text")</$caption>"
    done <<<"$CAPTIONS"
    echo "  </$open>"

    echo "</SaveData>"
}

write_permanent() {
    echo "$HEADER"
    echo "<PermanentData>"

    echo "  <TotalData>"
    local key
    for key in "${DURABLE[@]}"; do echo "    <$key>$(b64 "$(start_value "$key")")</$key>"; done
    echo "  </TotalData>"

    local name rank price
    while IFS='|' read -r name rank price; do
        echo "  <$name $(ship_attributes "$name" "$rank") />"
    done <<<"$SHIPS"
    echo "  <NLCLevel isUsed=\"$F\" sefLevel=\"$(b64 0)\" />"
    echo "  <XYXLevel sefLevel=\"$(b64 0)\" />"
    echo "  <SCFLevel sefLevel=\"$(b64 0)\" />"

    # Paired with RWTX and CJTX by position only.
    local line
    echo "  <TaskData>"
    while IFS= read -r line; do echo "    <task isHav=\"$F\" />"; done <<<"$TASKS"
    echo "  </TaskData>"
    echo "  <AchieveData>"
    while IFS= read -r line; do echo "    <achieve isHaved=\"$F\" />"; done <<<"$ACHIEVEMENTS"
    echo "  </AchieveData>"

    echo "</PermanentData>"
}

write_save >"$out/comvarneskdovrakel.xml"
write_permanent >"$out/PermanentData.xml"
echo "wrote $out/comvarneskdovrakel.xml and $out/PermanentData.xml"
