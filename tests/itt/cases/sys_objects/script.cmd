# Data objects, the calibration object, tasks and the hand-over service
SIN MAIN INIT
:
SYS MAIN INIT
:
SYS MAIN STARTUP
:
:
DOB
L
CREATE INVALLID @>none
CREATE TRACE @>obj
CREATE_CAL 3000 @>big
CREATE_CAL 100 @>cal
ALLOCATE_CAL @cal 30000 1 8 @>s
OPEN_CAL @>ram
OPEN_CAL @>ram2
ALLOCATE_CAL @ram 30000 2 6 @>s
OBTAIN_CAL @ram 30000 - @>s2
OBTAIN_CAL @ram 30001 - @>s3
SAVE_CAL @ram
SAVE_CAL NULL
SAVE_CAL @obj
DESTROY @cal
DESTROY NULL
:
IDH
L
InitTest
InitConsumer @>bad 3 @obj 0 0 FALSE
InitProducer @>bad 0 @obj 0
StopProducer NULL
DeclareConsumerFunction @>cf
DeclareProducer @>pf
InitConsumer @>c 1 @obj 0 0 FALSE
InitProducer @>p 1 @obj 0
CheckConsumerCounter @c ~ 1
:
ITM
L
CreateConsumerTaskGroup @>g 4 8192 8 0 KRN_ENABLE_PREEMPT TESTCTG
CreateConsumerTask @>ct 8 @cf @c 0 KRN_ENABLE_PREEMPT @obj ITM_SM_CONCURRENT ITM_SO_INTERLEAVED @g
CreateNormalTask @>pt 8192 8 @c PRODUCER @p NULL NULL 0 KRN_ENABLE_PREEMPT
CreateNormalTask @>pt 8192 8 @pf PRODUCER @p NULL NULL 0 KRN_ENABLE_PREEMPT
DestroyTask x
:
IDH
DeclareAsyncConsumer @>af
InitConsumer @>c2 2 @obj 0 0 TRUE
:
ITM
CreateNormalTask @>at 8192 8 @af ASYNC @c2 NULL NULL 0 KRN_ENABLE_PREEMPT
!DELAY 2000
:
IDH
StopProducer @p
!DELAY 500
CheckConsumerCounter @c >= 5
CheckConsumerCounter @c2 != 1
QueryProducerCounter @>n @p
CheckConsumerCounter @c = @n
CheckConsumerCounter @c2 = 1
CreateConsumerLink @>l NULL IDH_LM_SEQ IDH_LO_OR @pf NULL
CreateConsumerLink @>l NULL IDH_LM_SEQ IDH_LO_OR @cf @c2
ConnectConsumerLink @l @obj
ControlConsumerLink @l ENABLE
ControlConsumerLink @l ENABLE
ControlConsumerLink @l DISABLE
DestroyConsumerLink @l
DestroyConsumerLink 40
SendNotification @obj IDH_BOGUS
SendNotification @obj IDH_ABORT
WaitDataObject NULL
UnlockAdmin
:
ITM
DestroyTask @at
!Q
