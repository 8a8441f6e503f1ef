# The demo, and small documents for the elements that it does not use.
sed 's/<!--.*-->//' examples/dialogue/demo.vxml >"$seeds/demo"

seed() {
    echo "<vxml version='2.0'>$2</vxml>" >"$seeds/$1"
}
seed subdialog "<form><var name='x' expr='1'/><subdialog name='r' src='#s' namelist='x'><param name='p' value='v'/>
<filled><exit namelist='r'/></filled></subdialog></form><form id='s'><var name='p'/><block><if cond='x'>
<return namelist='x p'/><elseif cond='p'/><return event='e' message='m'/><else/><disconnect/></if></block></form>"
seed object "<form><object name='o' classid='c'><param name='p' expr='echo({a:1})'/><filled><clear/>
<goto nextitem='o'/></filled></object></form>"
seed record "<form><record name='m' maxtime='2s' dtmfterm='true'/><block><audio expr='m'/><break size='small'/>
<log expr='m\$.size'/><goto next='a.vxml'/></block></form>"
seed events "<var name='n' expr='0'/><catch event='e error' count='2' cond='n'><throw eventexpr='_event'/></catch>
<form><block><assign name='n' expr='n+1'/><say-as interpretas='digits'><value expr='n'/></say-as><throw event='e.f'/>
</block><block><script>Object.freeze(dialog)</script></block></form>"
seed menu "<meta/><menu><property name='timeout' value='1s'/><prompt count='2' bargein='true'>1.5</prompt>
<choice dtmfexpr='1' event='help'/><choice dtmf='#' expr='\"#\"'/><nomatch><reprompt/></nomatch></menu>"
